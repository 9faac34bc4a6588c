/*
 * Keeps the ids of pushed screens in step with the view's pages, between the Navigator and QML.
 * Requests go out as signals; an id leaves _stack when the view reports screenClosed, which also
 * passes the result to the Navigator. A state waits in _unshownStates from the push until
 * screenShown gives it to its page.
 */
#include "ui/navigator_stack.h"

#include "navigation/navigator.h"
#include "navigation/screen_registry.h"

#include <QQmlEngine>

#include <algorithm>

NavigatorStack::NavigatorStack(QObject *parent) : QObject(parent) {}

NavigatorStack::~NavigatorStack() {
    if (Navigator::instance().host() == this) Navigator::instance().setHost(nullptr);
}

QUrl NavigatorStack::viewOf(const QString &name) {
    if (!ScreenRegistry::find(name)) return {};
    return QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(name));
}

void NavigatorStack::attach() { Navigator::instance().setHost(this); }

void NavigatorStack::pushScreen(quint64 id, const Route &route, std::unique_ptr<QObject> state) {
    _stack.push_back(id);
    // The view reads everything from its state.
    QVariantMap properties;
    if (state) {
        // Without this the QML engine could take the parentless state for its own and collect it.
        QQmlEngine::setObjectOwnership(state.get(), QQmlEngine::CppOwnership);
        properties.insert(QStringLiteral("screenState"), QVariant::fromValue(state.get()));
        _unshownStates.insert_or_assign(id, std::move(state));
    }
    Q_EMIT pushRequested(id, viewOf(route.name), properties);
}

void NavigatorStack::screenShown(quint64 id, QObject *page) {
    const auto state = _unshownStates.find(id);
    if (state == _unshownStates.end() || !page) return;
    // release() leaves the page as the only owner; otherwise the erase below would delete the
    // state.
    state->second.release()->setParent(page);
    _unshownStates.erase(state);
}

bool NavigatorStack::popScreen() {
    if (_stack.empty()) return false;
    Q_EMIT popRequested();
    return true;
}

void NavigatorStack::closeScreensFrom(quint64 id, const QVariant &result) {
    const auto found = std::find(_stack.begin(), _stack.end(), id);
    if (found == _stack.end()) return;
    for (auto above = found + 1; above != _stack.end(); ++above)
        _closingResults.insert(*above, QVariant());
    // With ids 4, 5 and 6 on the stack, closing from 5 gives 6 no value and 5 the result, and
    // requests index 1 + 1 = 2. Results are stored before the signal, as the view may report
    // closed pages while handling it.
    _closingResults.insert(id, result);
    // The home page is below the first pushed screen.
    Q_EMIT closeFromRequested(int(found - _stack.begin()) + 1);
}

void NavigatorStack::screenClosed(quint64 id, const QVariant &result) {
    std::erase(_stack, id);
    // A page that could not be made leaves its state here.
    if (const auto unshown = _unshownStates.find(id); unshown != _unshownStates.end()) {
        unshown->second.release()->deleteLater();
        _unshownStates.erase(unshown);
    }
    const auto closing = _closingResults.constFind(id);
    if (closing == _closingResults.constEnd()) {
        // A page that set no result hands over JavaScript's null: no value.
        const bool none = result.metaType() == QMetaType::fromType<std::nullptr_t>();
        Navigator::instance().screenClosed(id, none ? QVariant() : result);
        return;
    }
    // Copied out because the erase destroys the entry the iterator points to.
    const QVariant replaced = closing.value();
    _closingResults.erase(closing);
    Navigator::instance().screenClosed(id, replaced);
}
