/*
 * Holds one replaceable clear action; an empty one becomes a no-op, so clear() can call it without
 * checking.
 */
#include "widgets/custom_search_bar_controller.h"

CustomSearchBarController::CustomSearchBarController(QObject *parent) : QObject(parent), _clear([] {}) {}

void CustomSearchBarController::setClearAction(std::function<void()> action) {
    _clear = action ? std::move(action) : [] {};
}

void CustomSearchBarController::clear() {
    // A copy: the action may replace itself.
    const auto action = _clear;
    action();
}
