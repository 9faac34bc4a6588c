#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One object of an application's accessibility tree: the bus name of the
// application that serves it and its object path.
struct AtSpiObject {
    QString service;
    QString path;

    bool isNull() const { return service.isEmpty() || path.isEmpty(); }
};

// An object of the tree as a screen reader reads it.
struct AtSpiElement {
    AtSpiObject object;
    QString name;
    // The role's AT-SPI name: "push button", "page tab", "text", "list item", "frame"...
    QString role;
    quint64 states = 0;
};

// The states of an element that tests look at (AT-SPI's state numbers).
enum class AtSpiState { Active = 1, Checked = 4, Enabled = 8, Focused = 12, Showing = 25, Visible = 30 };

inline bool hasState(const AtSpiElement &element, AtSpiState state) { return (element.states >> int(state)) & 1; }

// A screen reader's hold on applications from outside their processes: the
// accessibility trees they publish over AT-SPI, read and driven through the
// accessibility bus of a session. Qt applications publish theirs when
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and the session has that bus. Every call
// is a blocking D-Bus call; an object that has gone reads as empty.
class AtSpiClient {
public:
    // Asks the session bus for its accessibility bus (the session starts it
    // on demand) and connects to it.
    explicit AtSpiClient(const QDBusConnection &session);
    ~AtSpiClient();
    AtSpiClient(const AtSpiClient &) = delete;
    AtSpiClient &operator=(const AtSpiClient &) = delete;

    bool isConnected() const;
    // Why connecting failed.
    QString error() const { return _error; }

    // The application the process registered with the accessibility
    // registry; a null object until it has.
    AtSpiObject application(qint64 pid) const;

    AtSpiElement element(const AtSpiObject &object) const;
    QList<AtSpiObject> children(const AtSpiObject &object) const;
    // Every element under `root` that shows on the screen, in tree order;
    // the parts that do not show (pages below the top one, hidden tabs) are
    // not walked.
    QList<AtSpiElement> shownElements(const AtSpiObject &root) const;
    // The first shown element under `root` with that name and role.
    std::optional<AtSpiElement> findShown(const AtSpiObject &root, const QString &name, const QString &role) const;
    std::optional<AtSpiElement> findShown(const AtSpiObject &root,
                                          const std::function<bool(const AtSpiElement &)> &matches) const;

    // The whole text of a text element.
    QString text(const AtSpiObject &object) const;
    // Runs the element's action of that name ("Press", "SetFocus").
    bool doAction(const AtSpiObject &object, const QString &action) const;
    bool press(const AtSpiObject &object) const { return doAction(object, QStringLiteral("Press")); }
    bool grabFocus(const AtSpiObject &object) const;

    // The keyboard, as assistive tools type: the registry makes the key
    // events on the display, for the window that has the keyboard.
    bool typeText(const QString &text) const;
    // One key press and release, by its X key symbol.
    bool pressKey(quint32 keySymbol) const;

private:
    QString _name;
    QDBusConnection _bus;
    QString _error;
};
