/*
 * Simulates serial ports in memory, with a line object shared between the test and the port that
 * the transport uses. The driver creates a line per declared port and hands out port objects bound
 * to it, so the test can feed input, inject failures and inspect output through the same line.
 * Reads wait on the line's condition until bytes arrive, the port closes, the device is unplugged
 * or the time runs out. The line's mutex guards that shared state, while the driver's own port
 * list has no lock.
 */
#include "support/fake_serial_port.h"

#include "exceptions/transport_exception.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace {
const QString kUnplugged = QStringLiteral("Input/output error");
}

void FakeSerialLine::pushIncoming(const QByteArray &bytes) {
    QMutexLocker lock(&_mutex);
    // Pushes stay separate list entries, so one read never joins bytes from two of them.
    _incoming.append(bytes);
    _readable.wakeAll();
}

qsizetype FakeSerialLine::pendingIncomingBytes() const {
    QMutexLocker lock(&_mutex);
    qsizetype pending = 0;
    for (const QByteArray &bytes : _incoming)
        pending += bytes.size();
    return pending;
}

void FakeSerialLine::unplug() {
    QMutexLocker lock(&_mutex);
    _unplugged = true;
    // Wakes a blocked read so that it throws at once instead of waiting out its timeout.
    _readable.wakeAll();
}

void FakeSerialLine::setWriteLimit(int limit) {
    QMutexLocker lock(&_mutex);
    _writeLimit = limit;
}

// An empty text lifts the failure again, since the write tests the text for emptiness; `failOpen`
// works the same way.
void FakeSerialLine::failWrites(const QString &error) {
    QMutexLocker lock(&_mutex);
    _writeError = error;
}

void FakeSerialLine::failOpen(const QString &error) {
    QMutexLocker lock(&_mutex);
    _openError = error;
}

QByteArray FakeSerialLine::written() const {
    QMutexLocker lock(&_mutex);
    return _written;
}

// Empty until an open succeeds; closing the port keeps the last settings.
std::optional<SerialPortSettings> FakeSerialLine::appliedSettings() const {
    QMutexLocker lock(&_mutex);
    return _settings;
}

bool FakeSerialLine::isOpen() const {
    QMutexLocker lock(&_mutex);
    return _open;
}

// Set by the port's destructor alone, so `close()` is not enough to make this true.
bool FakeSerialLine::isReleased() const {
    QMutexLocker lock(&_mutex);
    return _released;
}

FakeSerialPort::FakeSerialPort(QString name, std::shared_ptr<FakeSerialLine> line)
    : _name(std::move(name)), _line(std::move(line)) {}

FakeSerialPort::~FakeSerialPort() {
    QMutexLocker lock(&_line->_mutex);
    _line->_open = false;
    _line->_released = true;
}

void FakeSerialPort::open(const SerialPortSettings &settings) {
    QMutexLocker lock(&_line->_mutex);
    // Both checks come before any change, so a failed open leaves the recorded settings as they
    // were.
    if (!_line->_openError.isEmpty()) throw TransportException(_line->_openError);
    if (_line->_unplugged) throw TransportException(QStringLiteral("No such file or directory"));
    _line->_open = true;
    _line->_settings = settings;
}

bool FakeSerialPort::isOpen() const {
    QMutexLocker lock(&_line->_mutex);
    return _line->_open;
}

QByteArray FakeSerialPort::blockingRead(int maxBytes, std::chrono::milliseconds timeout) {
    QMutexLocker lock(&_line->_mutex);
    // The deadline is fixed once, outside the loop, so repeated wake-ups don't extend the total
    // wait.
    QDeadlineTimer deadline(timeout);
    while (_line->_incoming.isEmpty() && !_line->_unplugged && _line->_open) {
        if (!_line->_readable.wait(&_line->_mutex, deadline)) break;
    }
    // Being unplugged outranks queued input: bytes not yet read are not delivered.
    if (_line->_unplugged) throw TransportException(kUnplugged);
    if (_line->_incoming.isEmpty()) return {};
    QByteArray &next = _line->_incoming.first();
    const QByteArray chunk = next.left(maxBytes);
    // The rest stays at the front for the next read: 5 pushed bytes read with a maximum of 3 come
    // back as 3, then 2.
    next.remove(0, chunk.size());
    if (next.isEmpty()) _line->_incoming.removeFirst();
    return chunk;
}

qint64 FakeSerialPort::blockingWrite(const QByteArray &bytes, std::chrono::milliseconds) {
    QMutexLocker lock(&_line->_mutex);
    if (_line->_unplugged) throw TransportException(kUnplugged);
    if (!_line->_writeError.isEmpty()) throw TransportException(_line->_writeError);
    // With a limit of 4, a 10-byte write records and reports 4, and the caller has to send the
    // other 6. The timeout is unused because the write doesn't wait for the device.
    const QByteArray taken = _line->_writeLimit < 0 ? bytes : bytes.left(_line->_writeLimit);
    _line->_written.append(taken);
    return taken.size();
}

void FakeSerialPort::close() {
    QMutexLocker lock(&_line->_mutex);
    _line->_open = false;
    // Lets a read blocked on another thread end early with an empty result.
    _line->_readable.wakeAll();
}

std::shared_ptr<FakeSerialLine> FakeSerialPortDriver::addPort(const QString &name, const QString &description,
                                                              SerialPortDescription::Transport transport) {
    auto line = std::make_shared<FakeSerialLine>();
    _ports.append({{name, description, transport}, line});
    return line;
}

QStringList FakeSerialPortDriver::listPortNames() {
    if (_failListing) throw TransportException(QStringLiteral("listing failed"));
    QStringList names;
    for (const auto &entry : _ports)
        names << entry.description.name;
    return names;
}

SerialPortDescription FakeSerialPortDriver::describe(const QString &name) {
    // Checked before the lookup, so a port can be listed and still fail to be described.
    if (_failDescribe.contains(name)) throw TransportException(QStringLiteral("cannot describe ") + name);
    for (const auto &entry : _ports) {
        if (entry.description.name == name) return entry.description;
    }
    throw TransportException(QStringLiteral("SP_ERR_ARG: invalid argument"));
}

std::unique_ptr<SerialPort> FakeSerialPortDriver::portByName(const QString &name) {
    for (const auto &entry : _ports) {
        // Each call makes a new port object on the same line, so what the test set on the line
        // carries over to a reopened port.
        if (entry.description.name == name) return std::make_unique<FakeSerialPort>(name, entry.line);
    }
    throw TransportException(QStringLiteral("SP_ERR_ARG: invalid argument"));
}
