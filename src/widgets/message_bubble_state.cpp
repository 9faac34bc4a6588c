#include "widgets/message_bubble_state.h"

#include "navigation/clipboard_util.h"
#include "widgets/message_action_rows.h"

MessageBubbleState::MessageBubbleState(QObject *parent) : QObject(parent) {}

bool MessageBubbleState::expandedAtStart(bool isOutgoing, bool initiallyExpanded) const {
    return _toggled ? _expanded : initiallyExpanded || !isOutgoing;
}

// Every property shares one change signal, so a value set again unchanged
// announces nothing: each announcement re-reads every binding of the row.
void MessageBubbleState::setIsOutgoing(bool isOutgoing) {
    const bool expanded = expandedAtStart(isOutgoing, _initiallyExpanded);
    if (isOutgoing == _isOutgoing && expanded == _expanded) return;
    _isOutgoing = isOutgoing;
    _expanded = expanded;
    Q_EMIT changed();
}

void MessageBubbleState::setInitiallyExpanded(bool initiallyExpanded) {
    const bool expanded = expandedAtStart(_isOutgoing, initiallyExpanded);
    if (initiallyExpanded == _initiallyExpanded && expanded == _expanded) return;
    _initiallyExpanded = initiallyExpanded;
    _expanded = expanded;
    Q_EMIT changed();
}

void MessageBubbleState::showingMessage(int64_t id) {
    if (id == messageId() || !_toggled) return;
    _toggled = false;
    _expanded = expandedAtStart(_isOutgoing, _initiallyExpanded);
}

void MessageBubbleState::setShowActions(bool show) {
    if (show == _showActions) return;
    _showActions = show;
    Q_EMIT changed();
}

void MessageBubbleState::setShowDetails(bool show) {
    if (show == _showDetails) return;
    _showDetails = show;
    Q_EMIT changed();
}

void MessageBubbleState::setReplacesTap(bool replaces) {
    if (replaces == _replacesTap) return;
    _replacesTap = replaces;
    Q_EMIT changed();
}

QVariantList MessageBubbleState::sheetActions() const { return messageActionRows(sheetActionKeys()); }

void MessageBubbleState::tap() {
    if (_replacesTap) {
        Q_EMIT tapped();
        return;
    }
    if (_showDetails) return;
    _expanded = !_expanded;
    _toggled = true;
    Q_EMIT changed();
}

void MessageBubbleState::longPress() {
    if (!_showActions) return;
    _tasks.start(openSheet());
}

OwnedTask<void> MessageBubbleState::openSheet() {
    const int64_t id = messageId();
    const std::optional<QString> choice = co_await askAction();
    // A list may have given the row another message meanwhile: the choice was not made for that one.
    if (messageId() != id) co_return;
    // The sheet has closed: the choice runs now, or not at all without one.
    if (choice) runAction(*choice);
}

void MessageBubbleState::runAction(const QString &action) {
    if (!sheetActionKeys().contains(action)) return;
    if (action == QLatin1String("copy_text")) {
        TaskOwner::application().start(
            [](QString body) -> OwnedTask<void> { co_await ClipboardUtil::copy(std::move(body)); }(text()));
        return;
    }
    act(action);
}
