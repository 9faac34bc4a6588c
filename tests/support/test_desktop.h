#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

struct xcb_connection_t;

// A desktop of one test's own: a virtual X display (Xvfb) and a session bus
// whose services start on that display. Test cases run as parallel
// processes on the suite's one X server, where a window that a test gives the
// keyboard, or a point it clicks, may be another test's; here the programs
// the test starts are the only ones. There is no window manager: the test
// does the two things one would do for a person, giving a window the
// keyboard and asking it to close.
class TestDesktop {
public:
    TestDesktop();
    ~TestDesktop();
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    // Starts the display and the bus; false, with the reason in error(), when
    // one does not come up.
    bool start();
    QString error() const { return _error; }

    // ":N".
    QString display() const { return _display; }
    QString sessionBusAddress() const { return _busAddress; }
    // `base` with the display, the session bus and a runtime folder of the
    // desktop, for a program to run on it.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // The environment of a program a person starts for the first time on this
    // desktop: a home of its own (`home`, with its settings, data and cache
    // below it), the C locale, and the test tree's logging and sanitizer
    // settings for windowed programs.
    QProcessEnvironment firstStartEnvironment(const QString &home) const;

    // The process's top-level windows that show.
    QList<quint32> windowsOf(qint64 pid) const;
    // Gives the window the keyboard, as a window manager does for the window
    // a person picks.
    bool focusWindow(quint32 window) const;
    // Asks the window to close, as the close button of a window's frame does
    // (the WM_DELETE_WINDOW protocol).
    bool closeWindow(quint32 window) const;

private:
    quint32 atom(const char *name) const;

    QTemporaryDir _runtimeDir;
    QProcess _server;
    QProcess _bus;
    QString _display;
    QString _busAddress;
    QString _error;
    xcb_connection_t *_connection = nullptr;
};
