#pragma once

#include "utils/owned_task.h"
#include "utils/task_owner.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What a message bubble of either conversation does with its input: a tap
// toggles the time line (unless the view replaces the tap, or in details
// mode); a long press (or a right click) opens the "Message Actions" sheet
// when actions are on and, once the sheet has closed with a choice, acts:
// copying itself, every other action through a signal of the derived state.
// A choice made while the list gave the row another message is dropped.
//
// A derived state holds its typed message row and says what it shows.
class MessageBubbleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A bubble's state is the state of a channel or a direct message.")
    Q_PROPERTY(bool isOutgoing READ isOutgoing WRITE setIsOutgoing NOTIFY changed)
    // The message row.
    Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed)
    Q_PROPERTY(bool showActions READ showActions WRITE setShowActions NOTIFY changed)
    Q_PROPERTY(bool showDetails READ showDetails WRITE setShowDetails NOTIFY changed)
    // The view handles taps itself (tapped() is emitted instead of the toggle).
    Q_PROPERTY(bool replacesTap READ replacesTap WRITE setReplacesTap NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The time line, or the details in details mode.
    Q_PROPERTY(QString bottomText READ bottomText NOTIFY changed)
    Q_PROPERTY(bool expanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(QColor backgroundColour READ backgroundColour NOTIFY changed)
    Q_PROPERTY(QColor textColour READ textColour NOTIFY changed)
    // The sheet's actions: one map per action, "action" (its catalogue key), "icon", "title".
    Q_PROPERTY(QVariantList sheetActions READ sheetActions NOTIFY changed)
public:
    bool isOutgoing() const { return _isOutgoing; }
    void setIsOutgoing(bool isOutgoing);
    virtual QVariant messageValue() const = 0;
    virtual void setMessageValue(const QVariant &message) = 0;
    bool showActions() const { return _showActions; }
    void setShowActions(bool show);
    bool showDetails() const { return _showDetails; }
    void setShowDetails(bool show);
    bool replacesTap() const { return _replacesTap; }
    void setReplacesTap(bool replaces);

    // The body shown and copied.
    virtual QString text() const = 0;
    virtual QString bottomText() const = 0;
    bool isExpanded() const { return _expanded; }
    virtual QColor backgroundColour() const = 0;
    virtual QColor textColour() const = 0;
    // The keys of the sheet's actions, in order.
    virtual QStringList sheetActionKeys() const = 0;
    QVariantList sheetActions() const;

    Q_INVOKABLE void tap();
    Q_INVOKABLE void longPress();
    // Runs a sheet action as choosing it in the sheet does, after the sheet has closed.
    Q_INVOKABLE void runAction(const QString &action);

Q_SIGNALS:
    void changed();
    void tapped();
    void retry();
    void deleteMessage();

protected:
    explicit MessageBubbleState(QObject *parent);

    // The store id of the message shown.
    virtual int64_t messageId() const = 0;
    // Opens the message's sheet and completes with the key chosen; none when
    // it was closed without one.
    virtual QCoro::Task<std::optional<QString>> askAction() = 0;
    // Runs a sheet action other than copying.
    virtual void act(const QString &action) = 0;

    // Call before the row takes the message `id`: a row the list reuses for
    // another message shows that one as it starts.
    void showingMessage(int64_t id);
    // Whether the time line shows before the user toggles it.
    void setInitiallyExpanded(bool initiallyExpanded);
    bool initiallyExpanded() const { return _initiallyExpanded; }

private:
    bool expandedAtStart(bool isOutgoing, bool initiallyExpanded) const;
    OwnedTask<void> openSheet();

    bool _isOutgoing = false;
    bool _showActions = false;
    bool _showDetails = false;
    bool _replacesTap = false;
    bool _initiallyExpanded = false;
    bool _expanded = true;
    // Set once the user toggled: the inputs no longer decide the flag.
    bool _toggled = false;
    TaskOwner _tasks;
};
