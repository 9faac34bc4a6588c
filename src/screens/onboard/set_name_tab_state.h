#pragma once

#include "packets/self_info_response.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The name page of the first-run setup: reads the radio's name when the page
// is first shown (a default hexadecimal name shows as empty) and sends the
// typed name to the radio.
class SetNameTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY nameTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The name in bold, "No Name" while the field is empty.
    Q_PROPERTY(QString displayName READ displayName NOTIFY nameTextChanged)
    // The radio's short key, "<...>" until read.
    Q_PROPERTY(QString shortPublicKey READ shortPublicKey NOTIFY selfInfoChanged)
public:
    explicit SetNameTabState(QObject *parent = nullptr);
    ~SetNameTabState() override;

    // Reads the radio's self information into the field.
    Q_INVOKABLE void start();
    // Checks the name and sends it; `saved` follows success.
    Q_INVOKABLE void save();
    // The gradient avatar's tap: how its colour comes about.
    Q_INVOKABLE void showAvatarHint();

    QString nameText() const { return _nameText; }
    void setNameText(const QString &text);
    bool busy() const { return _busy; }
    QString displayName() const;
    QString shortPublicKey() const;

Q_SIGNALS:
    void nameTextChanged();
    void busyChanged();
    void selfInfoChanged();
    // The radio took the name: the setup moves on.
    void saved();

private:
    OwnedTask<void> reload();
    OwnedTask<void> send(QString name);
    void setBusy(bool busy);

    std::optional<SelfInfoResponse> _selfInfo;
    QString _nameText;
    bool _busy = false;
    TaskOwner _tasks;
};
