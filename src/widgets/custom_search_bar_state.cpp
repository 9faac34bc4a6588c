/*
 * Keeps a search bar's text and reports edits and clears as signals. The action given to the
 * controller holds a QPointer, so it does nothing once the bar is destroyed.
 */
#include "widgets/custom_search_bar_state.h"

#include "widgets/custom_search_bar_controller.h"

#include <QPointer>

CustomSearchBarState::CustomSearchBarState(QObject *parent) : QObject(parent) {}

void CustomSearchBarState::start(CustomSearchBarController *controller) {
    if (!controller) return;
    controller->setClearAction([bar = QPointer<CustomSearchBarState>(this)] {
        if (bar) bar->onClearSearch();
    });
}

void CustomSearchBarState::edit(const QString &text) {
    if (text != _text) {
        _text = text;
        Q_EMIT textChanged();
    }
    // Sent even when the text is unchanged, unlike textChanged.
    Q_EMIT searchChanged(text);
}

void CustomSearchBarState::onClearSearch() {
    Q_EMIT fieldCleared();
    if (!_text.isEmpty()) {
        _text.clear();
        Q_EMIT textChanged();
    }
    Q_EMIT searchChanged(QString());
    Q_EMIT cleared();
}
