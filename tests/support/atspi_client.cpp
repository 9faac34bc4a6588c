/*
 * Talks to the accessibility bus as a screen reader would, to find an application's elements, read
 * them and act on them. The constructor asks the session bus for the address of the accessibility
 * bus and connects to it; every later request is a blocking call on that connection. Replies pass
 * through small helpers that turn a failed call into an empty value, so lookups answer empty or
 * false instead of throwing. A caller usually starts from the application of a process, searches
 * its shown elements, and then uses the object found for text, actions or focus. Keyboard input
 * goes to the registry instead and names no target element.
 */
#include "support/atspi_client.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>

namespace {
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// AT-SPI's ways of making a key event.
constexpr uint kKeySymbol = 3;
constexpr uint kKeyString = 4;

// Qt keeps connections by name and returns the existing one when a name is used again. Two clients
// sharing a name would share a connection, and the first one destroyed would close it for both.
// The counter gives "atspi-client-0", "atspi-client-1" and so on.
QString connectionName() {
    static QAtomicInteger<int> count;
    return QStringLiteral("atspi-client-%1").arg(count.fetchAndAddRelaxed(1));
}

// Blocks the calling thread for at most ten seconds. A failure or time-out comes back as an error
// message, not an exception, so callers have to check the reply's type or use firstResult().
QDBusMessage call(const QDBusConnection &bus, const AtSpiObject &object, const QString &interface,
                  const QString &method, const QVariantList &arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

// An error and a reply without arguments both give an invalid variant, which converts to an empty
// string, zero or false.
QVariant firstResult(const QDBusMessage &reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst();
}

// Reads an array of pairs of service name and object path. The begin and end calls must mirror the
// structure of the reply exactly, because the argument is read as a stream. A failed call gives an
// empty list, just like an object without children.
QList<AtSpiObject> objectList(const QDBusMessage &reply) {
    QList<AtSpiObject> objects;
    const QVariant result = firstResult(reply);
    if (!result.canConvert<QDBusArgument>()) return objects;
    const auto argument = result.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        AtSpiObject object;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> object.service >> path;
        argument.endStructure();
        object.path = path.path();
        objects << object;
    }
    argument.endArray();
    return objects;
}

AtSpiObject deviceEventController() {
    return {kRegistry, QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller")};
}
} // namespace

// The bus starts as a named but unconnected connection, since its address is not known yet, and
// stays so if the address cannot be had. Its initializer reads _name, so _name has to be declared
// before _bus in the class.
AtSpiClient::AtSpiClient(const QDBusConnection &session) : _name(connectionName()), _bus(_name) {
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(ask, QDBus::Block, 20000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        _error = QStringLiteral("no accessibility bus: ") + reply.errorMessage();
        return;
    }
    const QString address = reply.arguments().value(0).toString();
    _bus = QDBusConnection::connectToBus(address, _name);
    if (!_bus.isConnected())
        _error = QStringLiteral("cannot connect to ") + address + QStringLiteral(": ") + _bus.lastError().message();
}

AtSpiClient::~AtSpiClient() { QDBusConnection::disconnectFromBus(_name); }

bool AtSpiClient::isConnected() const { return _bus.isConnected(); }

// The registry's root has the running applications as its children. Each one's bus name is traced
// to a process id through the bus daemon, and the first match wins; an empty object means that
// none matched.
AtSpiObject AtSpiClient::application(qint64 pid) const {
    const AtSpiObject dbus{QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")};
    for (const AtSpiObject &candidate :
         objectList(call(_bus, {kRegistry, kRootPath}, kAccessible, QStringLiteral("GetChildren")))) {
        const QVariant owner = firstResult(call(_bus, dbus, QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("GetConnectionUnixProcessID"), {candidate.service}));
        // A failed query is skipped explicitly, as its invalid variant would otherwise read as
        // process 0.
        if (owner.isValid() && owner.toLongLong() == pid) return candidate;
    }
    return {};
}

AtSpiElement AtSpiClient::element(const AtSpiObject &object) const {
    AtSpiElement element{object, {}, {}, 0};
    const QVariant name = firstResult(call(_bus, object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")}));
    // A property arrives wrapped in a D-Bus variant, which has to be opened before the string can
    // be read.
    element.name = name.value<QDBusVariant>().variant().toString();
    element.role = firstResult(call(_bus, object, kAccessible, QStringLiteral("GetRoleName"))).toString();
    const auto words =
        qdbus_cast<QList<uint>>(firstResult(call(_bus, object, kAccessible, QStringLiteral("GetState"))));
    // The states come as 32-bit words, the lower first. Words {0, 1} set bit 32 alone. The value
    // is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    for (int i = 0; i < words.size() && i < 2; ++i)
        element.states |= quint64(words.at(i)) << (32 * i);
    return element;
}

QList<AtSpiObject> AtSpiClient::children(const AtSpiObject &object) const {
    return objectList(call(_bus, object, kAccessible, QStringLiteral("GetChildren")));
}

// The root itself is not in the result. An element that is not showing is dropped with everything
// below it, without asking for its children. Each shown element costs four blocking calls, three
// for its details and one for its children, so a large tree takes time.
QList<AtSpiElement> AtSpiClient::shownElements(const AtSpiObject &root) const {
    QList<AtSpiElement> shown;
    QList<AtSpiObject> pending = children(root);
    // Depth first, in tree order.
    std::reverse(pending.begin(), pending.end());
    // The list serves as a stack. With children A and B it holds B, A, and A is taken first; A's
    // own children A1 and A2 then go on top as A2, A1. The result is A, A1, A2, B.
    while (!pending.isEmpty()) {
        const AtSpiElement next = element(pending.takeLast());
        if (!hasState(next, AtSpiState::Showing)) continue;
        shown << next;
        QList<AtSpiObject> below = children(next.object);
        std::reverse(below.begin(), below.end());
        pending << below;
    }
    return shown;
}

std::optional<AtSpiElement> AtSpiClient::findShown(const AtSpiObject &root, const QString &name,
                                                   const QString &role) const {
    return findShown(
        root, [&name, &role](const AtSpiElement &element) { return element.name == name && element.role == role; });
}

// Returns the first match in tree order. The whole tree is read before the first comparison, so an
// early match saves no calls.
std::optional<AtSpiElement> AtSpiClient::findShown(const AtSpiObject &root,
                                                   const std::function<bool(const AtSpiElement &)> &matches) const {
    for (const AtSpiElement &element : shownElements(root)) {
        if (matches(element)) return element;
    }
    return std::nullopt;
}

QString AtSpiClient::text(const AtSpiObject &object) const {
    // The offsets run from the first character to -1, which stands for the end of the text.
    return firstResult(call(_bus, object, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1}))
        .toString();
}

// Actions are run by their position in the list, so the name is first looked up there. With
// actions "Press" and "SetFocus", asking for "SetFocus" sends index 1. An unknown name answers
// false and sends nothing.
bool AtSpiClient::doAction(const AtSpiObject &object, const QString &action) const {
    const QString interface = QStringLiteral("org.a11y.atspi.Action");
    const QVariant actions = firstResult(call(_bus, object, interface, QStringLiteral("GetActions")));
    if (!actions.canConvert<QDBusArgument>()) return false;
    const auto argument = actions.value<QDBusArgument>();
    int index = -1;
    argument.beginArray();
    for (int i = 0; !argument.atEnd(); ++i) {
        QString name, description, keyBinding;
        argument.beginStructure();
        argument >> name >> description >> keyBinding;
        argument.endStructure();
        // The first of several equal names is kept, and reading goes on to the end so that the
        // array can be closed properly.
        if (index < 0 && name == action) index = i;
    }
    argument.endArray();
    if (index < 0) return false;
    return firstResult(call(_bus, object, interface, QStringLiteral("DoAction"), {index})).toBool();
}

bool AtSpiClient::grabFocus(const AtSpiObject &object) const {
    // False covers both a refusal by the element and a call that failed.
    return firstResult(call(_bus, object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus")))
        .toBool();
}

// Sends the whole text as one event to whatever has the keyboard focus, so focus has to be set
// beforehand. True means only that the registry replied, not that the text arrived.
bool AtSpiClient::typeText(const QString &text) const {
    const QDBusMessage reply =
        call(_bus, deviceEventController(), QStringLiteral("org.a11y.atspi.DeviceEventController"),
             QStringLiteral("GenerateKeyboardEvent"), {0, text, kKeyString});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The symbol is converted to a signed integer because D-Bus calls are typed and the method takes a
// signed one; an unsigned argument would not match its signature.
bool AtSpiClient::pressKey(quint32 keySymbol) const {
    const QDBusMessage reply =
        call(_bus, deviceEventController(), QStringLiteral("org.a11y.atspi.DeviceEventController"),
             QStringLiteral("GenerateKeyboardEvent"), {int(keySymbol), QString(), kKeySymbol});
    return reply.type() == QDBusMessage::ReplyMessage;
}
