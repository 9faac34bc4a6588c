#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a hexadecimal argument, or none when it is not hexadecimal.
std::optional<QByteArray> hexArgument(const QString &text);
// A byte given in decimal or as hexadecimal after "0x", or none.
std::optional<int> byteArgument(const QString &text);
