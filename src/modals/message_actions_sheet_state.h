#pragma once

#include "database/rows/channel_message.h"
#include "database/rows/contact_message.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What a sheet is opened with: the message, whether it is the user's own,
// and the keys of the actions offered, in order.
template <typename Message> struct MessageActionsSheetArgs {
    Message message;
    bool isOutgoing = false;
    QStringList actions;
};

// A "Message Actions" sheet, as a page on the navigator's stack: the message
// in details mode and one card per action offered. Choosing an action closes
// the page with the action's key, so that the bubble that opened it acts once
// the page has gone; the close button closes it without one.
class MessageActionsSheetState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The message row the sheet shows.
    Q_PROPERTY(QVariant message READ message CONSTANT)
    Q_PROPERTY(bool isOutgoing READ isOutgoing CONSTANT)
    // One map per action: "action" (its catalogue key), "icon", "title".
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)
public:
    // The key of the chosen action.
    using Result = QString;

    ~MessageActionsSheetState() override;

    QVariant message() const { return _message; }
    bool isOutgoing() const { return _isOutgoing; }
    QVariantList actions() const;

    // Closes the sheet with `action`, when the sheet offers it.
    Q_INVOKABLE void choose(const QString &action);

protected:
    template <typename Message>
    MessageActionsSheetState(MessageActionsSheetArgs<Message> args, QObject *parent)
        : MessageActionsSheetState(QVariant::fromValue(std::move(args.message)), args.isOutgoing,
                                   std::move(args.actions), parent) {}
    MessageActionsSheetState(QVariant message, bool isOutgoing, QStringList actionKeys, QObject *parent);

private:
    const QVariant _message;
    const bool _isOutgoing;
    const QStringList _actionKeys;
};

// The sheet of a message in a channel.
class ChannelMessageActionsSheetState : public MessageActionsSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    using Args = MessageActionsSheetArgs<ChannelMessage>;
    static const ScreenRegistration &registration;

    explicit ChannelMessageActionsSheetState(Args args, QObject *parent = nullptr);
};

// The sheet of a direct message.
class ContactMessageActionsSheetState : public MessageActionsSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    using Args = MessageActionsSheetArgs<ContactMessage>;
    static const ScreenRegistration &registration;

    explicit ContactMessageActionsSheetState(Args args, QObject *parent = nullptr);
};
