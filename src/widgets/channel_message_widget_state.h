#pragma once

#include "database/rows/channel_message.h"
#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What one channel message bubble shows: the sender and body of a received
// message, the mention of the own node, the delivery line of an own message,
// the time line (or the details of details mode), and the actions of its
// "Message Actions" sheet. The bubble reads only the row it is given.
//
// A tap toggles the time line (unless the view replaces the tap or details
// mode is on); a long press opens the sheet by name and, once it has closed
// with a choice, acts: copying itself, every other action through a signal.
class ChannelMessageWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOutgoing READ isOutgoing WRITE setIsOutgoing NOTIFY changed)
    // A ChannelMessage row.
    Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed)
    Q_PROPERTY(bool showActions MEMBER _showActions NOTIFY changed)
    Q_PROPERTY(bool initiallyExpanded READ initiallyExpanded WRITE setInitiallyExpanded NOTIFY changed)
    Q_PROPERTY(bool showHops READ showHops WRITE setShowHops NOTIFY changed)
    Q_PROPERTY(bool showPathHashSize READ showPathHashSize WRITE setShowPathHashSize NOTIFY changed)
    Q_PROPERTY(bool showRegionScope READ showRegionScope WRITE setShowRegionScope NOTIFY changed)
    Q_PROPERTY(bool showDetails READ showDetails WRITE setShowDetails NOTIFY changed)
    // The view handles taps itself (tapped() is emitted instead of the toggle).
    Q_PROPERTY(bool replacesTap MEMBER _replacesTap NOTIFY changed)

    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString senderName READ senderName NOTIFY changed)
    Q_PROPERTY(QColor senderColour READ senderColour NOTIFY changed)
    Q_PROPERTY(bool mentionsSelf READ mentionsSelf NOTIFY changed)
    Q_PROPERTY(QString deliveryText READ deliveryText NOTIFY changed)
    Q_PROPERTY(QString deliveryIcon READ deliveryIcon NOTIFY changed)
    Q_PROPERTY(QString bottomText READ bottomText NOTIFY changed)
    Q_PROPERTY(bool expanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(QColor backgroundColour READ backgroundColour NOTIFY changed)
    Q_PROPERTY(QColor textColour READ textColour NOTIFY changed)
    Q_PROPERTY(QColor replyToMeBackgroundColour READ replyToMeBackgroundColour CONSTANT)
    Q_PROPERTY(QColor replyToMeBorderColour READ replyToMeBorderColour CONSTANT)
    // The sheet's actions: one map per action, "action" (its catalogue key), "icon", "title".
    Q_PROPERTY(QVariantList sheetActions READ sheetActions NOTIFY changed)
public:
    explicit ChannelMessageWidgetState(QObject *parent = nullptr);

    bool isOutgoing() const { return _isOutgoing; }
    void setIsOutgoing(bool isOutgoing);
    const ChannelMessage &message() const { return _message; }
    void setMessage(const ChannelMessage &message);
    QVariant messageValue() const { return QVariant::fromValue(_message); }
    void setMessageValue(const QVariant &message);
    bool initiallyExpanded() const { return _initiallyExpanded; }
    void setInitiallyExpanded(bool initiallyExpanded);
    bool showHops() const { return _showHops; }
    void setShowHops(bool show);
    bool showPathHashSize() const { return _showPathHashSize; }
    void setShowPathHashSize(bool show);
    bool showRegionScope() const { return _showRegionScope; }
    void setShowRegionScope(bool show);
    bool showDetails() const { return _showDetails; }
    void setShowDetails(bool show);
    void setShowActions(bool show);
    void setReplacesTap(bool replaces);

    // The body shown and copied: a received text after its first ": ", an own text whole.
    QString text() const;
    // The sender of a received message; empty for an own one.
    QString senderName() const;
    QColor senderColour() const;
    // A received message that mentions the own node.
    bool mentionsSelf() const;
    // The delivery line of an own message; empty for a received one.
    QString deliveryText() const;
    QString deliveryIcon() const;
    // The time line, or the details in details mode.
    QString bottomText() const;
    bool isExpanded() const { return _expanded; }
    QColor backgroundColour() const;
    QColor textColour() const;
    QColor replyToMeBackgroundColour() const;
    QColor replyToMeBorderColour() const;
    // The keys of the sheet's actions, in order.
    QStringList sheetActionKeys() const;
    QVariantList sheetActions() const;

    Q_INVOKABLE void tap();
    Q_INVOKABLE void longPress();
    // Runs a sheet action as choosing it in the sheet does, after the sheet has closed.
    Q_INVOKABLE void runAction(const QString &action);

Q_SIGNALS:
    void changed();
    void tapped();
    void retry();
    void mention();
    void blockSender();
    void viewHeardRepeats();
    void viewHeardVia();
    void deleteMessage();

private:
    OwnedTask<void> openSheet();

    bool _isOutgoing = false;
    ChannelMessage _message;
    bool _showActions = false;
    bool _initiallyExpanded = false;
    bool _showHops = false;
    bool _showPathHashSize = false;
    bool _showRegionScope = false;
    bool _showDetails = false;
    bool _replacesTap = false;
    bool _expanded = true;
    // Set once the user toggled: the inputs no longer decide the flag.
    bool _toggled = false;
    TaskOwner _tasks;
};
