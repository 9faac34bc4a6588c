#include "ui/navigator_stack.h"

#include "utils/navigator.h"

#include <algorithm>

namespace {
QHash<QString, QUrl> &screenViews() {
    static QHash<QString, QUrl> views;
    return views;
}
} // namespace

NavigatorStack::NavigatorStack(QObject *parent) : QObject(parent) {}

NavigatorStack::~NavigatorStack() {
    if (Navigator::instance().host() == this) Navigator::instance().setHost(nullptr);
}

void NavigatorStack::registerScreen(const QString &name, const QUrl &view) {
    screenViews().insert(name, view);
    Navigator::instance().registerScreen(name);
}

void NavigatorStack::attach() { Navigator::instance().setHost(this); }

void NavigatorStack::pushScreen(quint64 id, const QString &name, const QVariantMap &arguments) {
    _stack.push_back({id, name});
    Q_EMIT pushRequested(id, screenViews().value(name), arguments);
}

QString NavigatorStack::topScreenName() const { return _stack.empty() ? QString() : _stack.back().name; }

bool NavigatorStack::popScreen() {
    if (_stack.empty()) return false;
    Q_EMIT popRequested();
    return true;
}

void NavigatorStack::screenClosed(quint64 id, const QVariant &result) {
    std::erase_if(_stack, [id](const Entry &entry) { return entry.id == id; });
    Navigator::instance().screenClosed(id, result);
}
