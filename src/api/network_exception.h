#pragma once

#include <QString>

#include <exception>
#include <string>

// A request that did not reach the web service.
class NetworkException : public std::exception {
public:
    explicit NetworkException(QString message) : message(std::move(message)), _what(this->message.toStdString()) {}

    QString message;
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
