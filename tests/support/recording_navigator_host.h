#pragma once

#include "navigation/navigator_host.h"

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

// A screen stack for tests: records what the navigator pushes; a test closes
// screens with closeTop(). Installs itself as the navigator's host.
class RecordingNavigatorHost : public NavigatorHost {
public:
    struct Pushed {
        quint64 id;
        QString name;
        QString path;
        QVariantMap arguments;
        // The state the navigator made for it; gone once the screen closed.
        QObject *state = nullptr;
    };

    RecordingNavigatorHost();
    ~RecordingNavigatorHost() override;

    std::vector<Pushed> pushed; // every push, in order
    std::vector<Pushed> stack;  // the screens open now, top last

    // Closes the screen on top with `result`, as the user would.
    void closeTop(const QVariant &result = {});
    // The state of the screen on top when it is a `State`, else nullptr.
    template <typename State> State *top() const {
        return stack.empty() ? nullptr : qobject_cast<State *>(stack.back().state);
    }

    void pushScreen(quint64 id, const Route &route, std::unique_ptr<QObject> state) override;
    bool popScreen() override;
    void closeScreensFrom(quint64 id, const QVariant &result) override;

private:
    // The states of the open screens, by id. A closed screen's state is
    // deleted on a later turn of the event loop, as its view would be: the
    // state may be the one that closed it.
    std::map<quint64, std::unique_ptr<QObject>> _states;
    // Closed states not deleted yet; the host deletes them when it goes, so
    // that none outlives the test that opened it.
    std::vector<QPointer<QObject>> _closed;
};
