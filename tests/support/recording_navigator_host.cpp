#include "support/recording_navigator_host.h"

#include "utils/navigator.h"

RecordingNavigatorHost::RecordingNavigatorHost() { Navigator::instance().setHost(this); }

RecordingNavigatorHost::~RecordingNavigatorHost() {
    if (Navigator::instance().host() == this) Navigator::instance().setHost(nullptr);
}

void RecordingNavigatorHost::closeTop(const QVariant &result) {
    if (stack.empty()) return;
    const quint64 id = stack.back().id;
    stack.pop_back();
    Navigator::instance().screenClosed(id, result);
}

void RecordingNavigatorHost::pushScreen(quint64 id, const QString &name, const QVariantMap &arguments) {
    pushed.push_back({id, name, arguments});
    stack.push_back(pushed.back());
}

QString RecordingNavigatorHost::topScreenName() const { return stack.empty() ? QString() : stack.back().name; }

bool RecordingNavigatorHost::popScreen() {
    if (stack.empty()) return false;
    closeTop();
    return true;
}
