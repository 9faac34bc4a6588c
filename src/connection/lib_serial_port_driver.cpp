/*
 * Puts the C interface of libserialport behind SerialPortDriver and SerialPort. The driver lists
 * and describes ports, and hands out a LibSerialPort that owns its handle but stays closed until
 * open is called. Negative results pass through check and become a TransportException, except
 * where closing ignores them. The _open flag records whether there is something to close, so close
 * can be called repeatedly and from the destructor.
 */
#include "connection/lib_serial_port_driver.h"

#include "exceptions/transport_exception.h"

#include <libserialport.h>

#include <memory>

namespace {

// The text of a libserialport failure. Only SP_ERR_FAIL carries a message of
// the operating system.
QString errorText(sp_return result) {
    switch (result) {
    case SP_ERR_FAIL: {
        // The library allocates the message, so the text is copied into a QString before the
        // library's own function frees it.
        char *message = sp_last_error_message();
        QString text = QString::fromLocal8Bit(message).trimmed();
        sp_free_error_message(message);
        return text;
    }
    case SP_ERR_ARG: return QStringLiteral("SP_ERR_ARG: invalid argument");
    case SP_ERR_MEM: return QStringLiteral("SP_ERR_MEM: memory allocation failed");
    case SP_ERR_SUPP: return QStringLiteral("SP_ERR_SUPP: operation not supported");
    default: return QStringLiteral("libserialport error %1").arg(int(result));
    }
}

void check(sp_return result) {
    // Only negative results are errors. Zero and above pass, because reads and writes return their
    // byte count through the same type.
    if (result < 0) throw TransportException(errorText(result));
}

struct PortDeleter {
    // Frees the description of the port but does not close it, so an open port has to be closed
    // first. ~LibSerialPort does that before its members are destroyed.
    void operator()(sp_port *port) const { sp_free_port(port); }
};
using PortHandle = std::unique_ptr<sp_port, PortDeleter>;

PortHandle portHandle(const QString &name) {
    sp_port *port = nullptr;
    // The temporary byte array lives until the end of this statement, long enough for the call. On
    // an error check throws before a handle exists.
    check(sp_get_port_by_name(name.toLocal8Bit().constData(), &port));
    return PortHandle(port);
}

sp_parity toParity(SerialPortSettings::Parity parity) {
    switch (parity) {
    case SerialPortSettings::Parity::odd: return SP_PARITY_ODD;
    case SerialPortSettings::Parity::even: return SP_PARITY_EVEN;
    case SerialPortSettings::Parity::none: break;
    }
    return SP_PARITY_NONE;
}

class LibSerialPort : public SerialPort {
public:
    LibSerialPort(QString name, PortHandle port) : _name(std::move(name)), _port(std::move(port)) {}
    ~LibSerialPort() override { close(); }

    QString name() const override { return _name; }

    // The settings can be applied only to an open port, so sp_open comes first.
    void open(const SerialPortSettings &settings) override {
        check(sp_open(_port.get(), SP_MODE_READ_WRITE));
        try {
            check(sp_set_baudrate(_port.get(), settings.baudRate));
            check(sp_set_bits(_port.get(), settings.dataBits));
            check(sp_set_parity(_port.get(), toParity(settings.parity)));
            check(sp_set_stopbits(_port.get(), settings.stopBits));
            check(sp_set_rts(_port.get(), settings.rts ? SP_RTS_ON : SP_RTS_OFF));
            check(sp_set_dtr(_port.get(), settings.dtr ? SP_DTR_ON : SP_DTR_OFF));
            check(sp_set_xon_xoff(_port.get(), settings.xonXoff ? SP_XONXOFF_INOUT : SP_XONXOFF_DISABLED));
        } catch (...) {
            // _open is still false here, so close() would do nothing and the port would stay open.
            // The exception already holds its error text, which this call can no longer change.
            sp_close(_port.get());
            throw;
        }
        _open = true;
    }

    // An open port has a handle.
    bool isOpen() const override {
        if (!_open) return false;
        int fd = -1;
        return sp_get_port_handle(_port.get(), &fd) == SP_OK && fd >= 0;
    }

    QByteArray blockingRead(int maxBytes, std::chrono::milliseconds timeout) override {
        QByteArray buffer(maxBytes, '\0');
        // Waits until maxBytes have come or the time is up; libserialport takes a time-out of 0 as
        // no limit. If 10 of 64 bytes arrive, the buffer is cut to 10, and if none arrive it is
        // empty.
        const sp_return result =
            sp_blocking_read(_port.get(), buffer.data(), size_t(maxBytes), unsigned(timeout.count()));
        check(result);
        buffer.truncate(int(result));
        return buffer;
    }

    qint64 blockingWrite(const QByteArray &bytes, std::chrono::milliseconds timeout) override {
        const sp_return result =
            sp_blocking_write(_port.get(), bytes.constData(), size_t(bytes.size()), unsigned(timeout.count()));
        check(result);
        // May be less than the size of bytes when the time runs out, so the caller has to compare.
        return qint64(result);
    }

    void close() override {
        if (!_open) return;
        _open = false;
        sp_close(_port.get());
    }

private:
    QString _name;
    PortHandle _port;
    bool _open = false;
};

} // namespace

QStringList LibSerialPortDriver::listPortNames() {
    sp_port **ports = nullptr;
    check(sp_list_ports(&ports));
    QStringList names;
    // The list ends with a null pointer. The names are copied, since freeing the list also frees
    // its ports.
    for (sp_port **port = ports; *port; ++port)
        names << QString::fromLocal8Bit(sp_get_port_name(*port));
    sp_free_port_list(ports);
    return names;
}

SerialPortDescription LibSerialPortDriver::describe(const QString &name) {
    // Describing does not open the port; the handle is freed on return.
    PortHandle port = portHandle(name);
    SerialPortDescription description;
    description.name = name;
    description.description = QString::fromLocal8Bit(sp_get_port_description(port.get()));
    switch (sp_get_port_transport(port.get())) {
    case SP_TRANSPORT_USB: description.transport = SerialPortDescription::Transport::usb; break;
    case SP_TRANSPORT_BLUETOOTH: description.transport = SerialPortDescription::Transport::bluetooth; break;
    case SP_TRANSPORT_NATIVE: description.transport = SerialPortDescription::Transport::native; break;
    }
    return description;
}

std::unique_ptr<SerialPort> LibSerialPortDriver::portByName(const QString &name) {
    return std::make_unique<LibSerialPort>(name, portHandle(name));
}

SerialPortDriver &SerialPortDriver::system() {
    // Created on the first call and shared by all callers, who do not own it.
    static LibSerialPortDriver driver;
    return driver;
}
