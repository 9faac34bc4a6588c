#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/message_settings_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// How messages are sent and shown. The attempt counts and the check boxes
// are preferences the view binds through AppSettings and writes at once;
// the state holds the one radio setting, the acknowledgements the radio sends
// for each direct message (multi-acks), read on opening and sent at once.
class MessageSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The items of the acknowledgements drop-down: "1" and "2", and n + 1
    // for another value n the radio reports.
    Q_PROPERTY(QStringList multiAckLabels READ multiAckLabels NOTIFY multiAcksChanged)
    Q_PROPERTY(int multiAckIndex READ multiAckIndex NOTIFY multiAcksChanged)
public:
    using Screen = MessageSettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Starts the first load: the radio's multi-acks, with the loading flag on.
    explicit MessageSettingsScreenState(Args args, QObject *parent = nullptr);
    ~MessageSettingsScreenState() override;

    // Sends the multi-acks value of item `index`, then reads it back.
    Q_INVOKABLE void chooseMultiAcks(int index);
    // The draft switch changed, either way: every stored draft goes.
    Q_INVOKABLE void clearDrafts();

    bool loading() const { return _loading; }
    int multiAcks() const { return _multiAcks; }
    QStringList multiAckLabels() const;
    int multiAckIndex() const;

Q_SIGNALS:
    void loadingChanged();
    void multiAcksChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> getSelfInfo();
    OwnedTask<void> sendMultiAcks(int value);
    // The values of the drop-down's items.
    QList<int> multiAckValues() const;

    bool _loading = false;
    int _multiAcks = 0;
};
