#pragma once

#include <QString>

#include <exception>
#include <string>

// A request that failed with one of the request layer's plain failure texts:
// "timeout", "error", "disabled" or "data_too_long".
class RequestFailure : public std::exception {
public:
    explicit RequestFailure(QString text) : text(std::move(text)), _what(this->text.toStdString()) {}

    static RequestFailure timeout() { return RequestFailure(QStringLiteral("timeout")); }
    static RequestFailure error() { return RequestFailure(QStringLiteral("error")); }
    static RequestFailure disabled() { return RequestFailure(QStringLiteral("disabled")); }
    static RequestFailure dataTooLong() { return RequestFailure(QStringLiteral("data_too_long")); }

    QString text;
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
