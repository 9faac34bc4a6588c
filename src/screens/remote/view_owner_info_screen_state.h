/*
 * Holds one reply, taken in by the constructor and not changed afterwards, and exposes its parts
 * to QML as properties. Only the subtitle is live: it comes from the contact watch and is
 * announced by contactChanged.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "packets/owner_info_response.h"
#include "screens/remote/node_contact_watch.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One owner-information reply, read-only, with copy buttons.
class ViewOwnerInfoScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString nodeName READ nodeName NOTIFY openedChanged)
    Q_PROPERTY(bool hasFirmwareVersion READ hasFirmwareVersion NOTIFY openedChanged)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion NOTIFY openedChanged)
    Q_PROPERTY(QString ownerInfo READ ownerInfo NOTIFY openedChanged)
public:
    struct Args {
        // The node's key.
        QByteArray publicKey;
        OwnerInfoResponse ownerInfo;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ViewOwnerInfoScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void copy(const QString &text);

    QString subtitle() const;
    QString nodeName() const { return _response.name; }
    // Tells a missing version from an empty one. firmwareVersion() gives an empty string in both
    // cases, so only this shows whether the reply carried one.
    bool hasFirmwareVersion() const { return _response.firmwareVersion.has_value(); }
    QString firmwareVersion() const { return _response.firmwareVersion.value_or(QString()); }
    QString ownerInfo() const { return _response.ownerInfo; }

Q_SIGNALS:
    void openedChanged();
    void contactChanged();

private:
    OwnerInfoResponse _response;
    // Its signal is forwarded as contactChanged, which makes QML read the subtitle again.
    NodeContactWatch _watch{NodeContactWatch::Mode::Store};
};
