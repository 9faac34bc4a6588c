/*
 * Runs Xvfb and dbus-daemon as child processes and looks after windows over an XCB connection of
 * its own. start() has to come first: it reads the display number and then the bus address from
 * the first line each program prints, and keeps both for environment(), which passes them on to
 * the programs under test. The bus is started with the display already in its environment, so its
 * services inherit it. The public window methods give an empty list or false while there is no
 * connection.
 */
#include "support/test_desktop.h"

#include <QDeadlineTimer>
#include <QDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// The first line the program prints, once it is there.
QString firstLine(QProcess &process, QDeadlineTimer deadline) {
    // Output is gathered across reads because a line can arrive in pieces. The result is empty
    // when the process ends or the deadline passes before a newline; a full line already read
    // still counts if the process has ended since.
    QByteArray output;
    while (!output.contains('\n')) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired()) return {};
        // The lower bound matters: remainingTime() is -1 for a deadline that never expires, and
        // waitForReadyRead() would take -1 as a wait without end.
        if (process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            output += process.readAllStandardOutput();
    }
    return QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
}

// Asks the process to end and gives it 10 seconds, then kills it and waits up to 5 more, so one
// call can block for about 15 seconds.
void stop(QProcess &process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Owns a reply from XCB, which allocates replies with malloc() and leaves freeing them to the
// caller. Keep one Freed to a reply, since each frees its pointer when it goes; a null reply is
// fine.
template <typename Reply> struct Freed {
    Reply *reply;
    ~Freed() { std::free(reply); }
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};
} // namespace

TestDesktop::TestDesktop() = default;

TestDesktop::~TestDesktop() {
    if (_connection) xcb_disconnect(_connection);
    // Ending the bus ends the services it started (the accessibility bus
    // among them) before their display goes.
    stop(_bus);
    stop(_server);
}

bool TestDesktop::start() {
    // One budget for both programs: if Xvfb takes 4 seconds to print its number, the bus has 26
    // left.
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    if (!_runtimeDir.isValid()) {
        _error = QStringLiteral("no runtime folder");
        return false;
    }
    // The server picks a free display and prints its number once it takes
    // connections.
    _server.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QString number = firstLine(_server, deadline);
    if (number.isEmpty()) {
        _error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(_server.readAllStandardError());
        return false;
    }
    _display = QLatin1Char(':') + number;
    _connection = xcb_connect(_display.toLocal8Bit().constData(), nullptr);
    // xcb_connect() returns an object even when it fails, so the error has to be asked for; the
    // destructor's disconnect releases that object too.
    if (xcb_connection_has_error(_connection)) {
        _error = QStringLiteral("cannot open display ") + _display;
        return false;
    }

    QProcessEnvironment busEnvironment = environment();
    // _busAddress is still empty here, so environment() leaves an inherited address as it was; the
    // new bus must not start with the address of another session.
    busEnvironment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    _bus.setProcessEnvironment(busEnvironment);
    _bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    _busAddress = firstLine(_bus, deadline);
    if (_busAddress.isEmpty()) {
        _error = QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(_bus.readAllStandardError());
        return false;
    }
    return true;
}

QProcessEnvironment TestDesktop::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), _display);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtimeDir.path());
    // Programs that prefer Wayland when it is offered would otherwise open their windows outside
    // this display.
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!_busAddress.isEmpty()) base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _busAddress);
    return base;
}

QProcessEnvironment TestDesktop::firstStartEnvironment(const QString &home) const {
    QProcessEnvironment result = environment();
    const QDir folder(home);
    result.insert(QStringLiteral("HOME"), home);
    result.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    result.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    result.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
    result.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // LANGUAGE can take precedence over LC_ALL when a program picks its messages.
    result.remove(QStringLiteral("LANGUAGE"));
    result.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("trellune.debug=false"));
    // As in every windowed test: the OpenGL driver leaves allocations in a
    // module it unloads, which LeakSanitizer cannot attribute at the exit.
    result.insert(QStringLiteral("ASAN_OPTIONS"),
                  result.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    return result;
}

quint32 TestDesktop::atom(const char *name) const {
    // The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request itself fails.
    const Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        _connection, xcb_intern_atom(_connection, 0, uint16_t(std::strlen(name)), name), nullptr)};
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

QList<quint32> TestDesktop::windowsOf(qint64 pid) const {
    QList<quint32> windows;
    if (!_connection) return windows;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    // Looking at the root's direct children is enough: with no window manager, nothing wraps a
    // top-level window in a frame.
    const Freed<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(_connection, xcb_query_tree(_connection, root), nullptr)};
    if (!tree) return windows;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    // Points into the memory of `tree`, so it is valid only as long as that reply lives.
    const xcb_window_t *children = xcb_query_tree_children(tree.reply);
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i) {
        const Freed<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(_connection, xcb_get_window_attributes(_connection, children[i]), nullptr)};
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const Freed<xcb_get_property_reply_t> owner{xcb_get_property_reply(
            _connection, xcb_get_property(_connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr)};
        // The request asks for one 32-bit unit, which is 4 bytes. A window without the property
        // answers with length 0 and is skipped.
        if (!owner || xcb_get_property_value_length(owner.reply) != 4) continue;
        if (*static_cast<const uint32_t *>(xcb_get_property_value(owner.reply)) == pid) windows << children[i];
    }
    return windows;
}

bool TestDesktop::focusWindow(quint32 window) const {
    if (!_connection) return false;
    // The checked request waits for the server's verdict, and null means no error. A window that
    // is not viewable is refused, which gives false.
    xcb_generic_error_t *failure = xcb_request_check(
        _connection, xcb_set_input_focus_checked(_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME));
    const bool done = failure == nullptr;
    std::free(failure);
    return done;
}

bool TestDesktop::closeWindow(quint32 window) const {
    if (!_connection) return false;
    xcb_client_message_event_t event;
    // The event goes out as raw bytes, so the unused ones are zeroed as well.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t *failure =
        xcb_request_check(_connection, xcb_send_event_checked(_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                              reinterpret_cast<const char *>(&event)));
    // True means the server accepted the event, not that the window has closed: the program
    // handles the message in its own time.
    const bool done = failure == nullptr;
    std::free(failure);
    return done;
}
