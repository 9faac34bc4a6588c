#pragma once

#include "packets/owner_info_response.h"
#include "screens/remote/node_contact_watch.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One owner-information reply, read-only, with copy buttons. Opened with
// {"publicKey", "ownerInfo": {"firmwareVersion"?, "name", "ownerInfo"}}.
class ViewOwnerInfoScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString nodeName READ nodeName NOTIFY openedChanged)
    Q_PROPERTY(bool hasFirmwareVersion READ hasFirmwareVersion NOTIFY openedChanged)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion NOTIFY openedChanged)
    Q_PROPERTY(QString ownerInfo READ ownerInfo NOTIFY openedChanged)
public:
    static constexpr const char *screenName = "ViewOwnerInfoScreen";

    explicit ViewOwnerInfoScreenState(QObject *parent = nullptr);

    Q_INVOKABLE void open(const QString &publicKeyHex, const QVariantMap &ownerInfo);
    Q_INVOKABLE void copy(const QString &text);
    Q_INVOKABLE void goBack();

    QString subtitle() const;
    QString nodeName() const { return _response.name; }
    bool hasFirmwareVersion() const { return _response.firmwareVersion.has_value(); }
    QString firmwareVersion() const { return _response.firmwareVersion.value_or(QString()); }
    QString ownerInfo() const { return _response.ownerInfo; }

Q_SIGNALS:
    void openedChanged();
    void contactChanged();

private:
    OwnerInfoResponse _response;
    NodeContactWatch _watch{NodeContactWatch::Mode::Store};
    TaskOwner _tasks;
};
