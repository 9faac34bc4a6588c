/*
 * Declares the state behind the notification choice: a channel row that stays as it was passed in,
 * and a pending setting that QML reads as a row number. Only the pending setting changes while the
 * screen is open.
 */
#pragma once

#include "database/rows/channel.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "utils/channel_notification_setting.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// When a channel's messages raise a notification: for all messages, for
// mentions only, or never.
class ChannelNotificationSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    // The rows in display order: {"title", "explanation"}.
    Q_PROPERTY(QVariantList choices READ choices CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
public:
    struct Args {
        // The channel's stored row.
        Channel channel;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ChannelNotificationSettingsScreenState(Args args, QObject *parent = nullptr);
    ~ChannelNotificationSettingsScreenState() override;

    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void save();

    const Channel &channel() const { return _channel; }
    QString channelName() const { return _channel.name; }
    QVariantList choices() const;
    // The enumerator's numeric value serves as the row number, so the order of the rows in choices
    // has to match the values of the enum.
    int selectedIndex() const { return int(_setting); }
    ChannelNotificationSetting channelNotificationSetting() const { return _setting; }

Q_SIGNALS:
    void selectionChanged();

private:
    // Takes the setting by value, so a later select does not alter what a save already under way
    // writes.
    OwnedTask<void> store(ChannelNotificationSetting setting);

    Channel _channel;
    ChannelNotificationSetting _setting;
};
