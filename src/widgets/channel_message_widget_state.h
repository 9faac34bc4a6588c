#pragma once

#include "database/rows/channel_message.h"
#include "widgets/message_bubble_state.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What one channel message bubble shows: the sender and body of a received
// message, the mention of the own node, the delivery line of an own message,
// the time line (or the details of details mode), and the actions of its
// "Message Actions" sheet. The bubble reads only the row it is given; taps
// and long presses work as on every bubble (MessageBubbleState).
class ChannelMessageWidgetState : public MessageBubbleState {
    Q_OBJECT
    QML_ELEMENT
    // The message is a ChannelMessage row.
    Q_PROPERTY(bool initiallyExpanded READ initiallyExpanded WRITE setInitiallyExpanded NOTIFY changed)
    Q_PROPERTY(bool showHops READ showHops WRITE setShowHops NOTIFY changed)
    Q_PROPERTY(bool showPathHashSize READ showPathHashSize WRITE setShowPathHashSize NOTIFY changed)
    Q_PROPERTY(bool showRegionScope READ showRegionScope WRITE setShowRegionScope NOTIFY changed)
    Q_PROPERTY(QString senderName READ senderName NOTIFY changed)
    Q_PROPERTY(QColor senderColour READ senderColour NOTIFY changed)
    Q_PROPERTY(bool mentionsSelf READ mentionsSelf NOTIFY changed)
    Q_PROPERTY(QString deliveryText READ deliveryText NOTIFY changed)
    Q_PROPERTY(QString deliveryIcon READ deliveryIcon NOTIFY changed)
    Q_PROPERTY(QColor replyToMeBackgroundColour READ replyToMeBackgroundColour CONSTANT)
    Q_PROPERTY(QColor replyToMeBorderColour READ replyToMeBorderColour CONSTANT)
public:
    explicit ChannelMessageWidgetState(QObject *parent = nullptr);

    const ChannelMessage &message() const { return _message; }
    void setMessage(const ChannelMessage &message);
    QVariant messageValue() const override { return QVariant::fromValue(_message); }
    void setMessageValue(const QVariant &message) override;
    using MessageBubbleState::initiallyExpanded;
    using MessageBubbleState::setInitiallyExpanded;
    bool showHops() const { return _showHops; }
    void setShowHops(bool show);
    bool showPathHashSize() const { return _showPathHashSize; }
    void setShowPathHashSize(bool show);
    bool showRegionScope() const { return _showRegionScope; }
    void setShowRegionScope(bool show);
    // The body shown and copied: a received text after its first ": ", an own text whole.
    QString text() const override;
    // The sender of a received message; empty for an own one.
    QString senderName() const;
    QColor senderColour() const;
    // A received message that mentions the own node.
    bool mentionsSelf() const;
    // The delivery line of an own message; empty for a received one.
    QString deliveryText() const;
    QString deliveryIcon() const;
    QString bottomText() const override;
    QColor backgroundColour() const override;
    QColor textColour() const override;
    QColor replyToMeBackgroundColour() const;
    QColor replyToMeBorderColour() const;
    QStringList sheetActionKeys() const override;

Q_SIGNALS:
    void mention();
    void blockSender();
    void viewHeardRepeats();
    void viewHeardVia();

protected:
    int64_t messageId() const override { return _message.id; }
    QCoro::Task<std::optional<QString>> askAction() override;
    void act(const QString &action) override;

private:
    ChannelMessage _message;
    bool _showHops = false;
    bool _showPathHashSize = false;
    bool _showRegionScope = false;
};
