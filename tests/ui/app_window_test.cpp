#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> ReplyPtr<Reply> owned(Reply *reply) { return ReplyPtr<Reply>(reply, &std::free); }

// The test display, seen as a window manager sees it: without one, an
// application's top-level windows are the root window's children.
class TestDisplay {
public:
    TestDisplay() : _connection(xcb_connect(nullptr, nullptr)) {}
    ~TestDisplay() { xcb_disconnect(_connection); }
    TestDisplay(const TestDisplay &) = delete;
    TestDisplay &operator=(const TestDisplay &) = delete;

    bool isOpen() const { return xcb_connection_has_error(_connection) == 0; }

    // The shown top-level window of process `pid` that can be asked to close.
    std::optional<xcb_window_t> shownWindowOf(qint64 pid) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        const auto tree = owned(xcb_query_tree_reply(_connection, xcb_query_tree(_connection, root), nullptr));
        if (!tree) return std::nullopt;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t window = children[i];
            const auto attributes = owned(
                xcb_get_window_attributes_reply(_connection, xcb_get_window_attributes(_connection, window), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            const QList<uint32_t> owner = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            if (owner.isEmpty() || owner.first() != uint32_t(pid)) continue;
            if (property(window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM).contains(atom("WM_DELETE_WINDOW"))) return window;
        }
        return std::nullopt;
    }

    // What a window manager sends when the user clicks the window's close button.
    void askToClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(_connection);
    }

private:
    xcb_atom_t atom(const char *name) {
        const auto reply = owned(xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 1, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QList<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        const auto reply = owned(
            xcb_get_property_reply(_connection, xcb_get_property(_connection, 0, window, name, type, 0, 64), nullptr));
        QList<uint32_t> values;
        if (!reply || reply->format != 32) return values;
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values.append(data[i]);
        return values;
    }

    xcb_connection_t *_connection;
};

} // namespace

// The application's window comes up, stays up, and closes as the user closes
// it; nothing the application printed from its start to its end is a warning.
TEST(AppWindow, OpensAndStaysUpWithoutQmlWarnings) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TestDisplay display;
    ASSERT_TRUE(display.isOpen());
    QTemporaryDir home;
    QProcess app;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("trellune.debug=false"));
    // As in every windowed test: the OpenGL driver leaves allocations in a
    // module it unloads, which LeakSanitizer cannot attribute at the exit.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TRELLUNE_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    const auto endApp = [&app] {
        app.kill();
        app.waitForFinished(10000);
    };

    std::optional<xcb_window_t> window;
    const bool shown = testing_support::runUntil(
        [&] {
            window = display.shownWindowOf(app.processId());
            return window.has_value() || app.state() == QProcess::NotRunning;
        },
        60s);
    if (!shown || !window) endApp();
    ASSERT_TRUE(window) << app.readAllStandardError().toStdString();
    // Still running a few seconds later: the start's work after the first
    // frame (the views compiled in the background) has not ended it.
    EXPECT_FALSE(app.waitForFinished(4000));

    display.askToClose(*window);
    const bool ended = app.waitForFinished(60000);
    if (!ended) endApp();
    const QString output = QString::fromUtf8(app.readAllStandardError());
    ASSERT_TRUE(ended) << "the window closed, the application went on\n" << output.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    for (const char *bad : {"qml", "QML", "Warning", "warning", "Error", "error"}) {
        EXPECT_FALSE(output.contains(QString::fromLatin1(bad))) << bad << " in:\n" << output.toStdString();
    }
}
