#pragma once

#include <QString>

#include <stdexcept>

// A transport could not open, configure, read or write its link. The text is
// the underlying error as the socket, serial port or Bluetooth stack gave it.
class TransportException : public std::runtime_error {
public:
    explicit TransportException(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};
