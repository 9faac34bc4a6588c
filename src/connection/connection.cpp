#include "connection/connection.h"

#include "io/buffer_reader.h"
#include "logging/app_logger.h"
#include "utils/hex_util.h"

Connection::Connection(QObject *parent) : EventEmitter(parent) {}

Connection::~Connection() = default;

void Connection::onFrameReceived(const QByteArray &frame) {
    if (frame.isEmpty()) return;
    emit(std::string("rx"), frame);
    BufferReader reader(frame);
    const int code = reader.readByte();
    AppLogger::logDebug(QStringLiteral("[Connection] onFrameReceived: responseCode=%1, length=%2")
                            .arg(code)
                            .arg(frame.size()));
    dispatch(code, reader);
}

void Connection::dispatch(int code, BufferReader &reader) {
    (void)reader;
    switch (code) {
    case 0:
    case 10:
    case 15:
    case 131:
        emit(code);
        return;
    default:
        AppLogger::logDebug(QStringLiteral("[Connection] unhandled frame: %1").arg(code));
        return;
    }
}
