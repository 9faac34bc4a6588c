#pragma once

#include <QString>

#include <exception>
#include <string>

// A request the web service refused or failed; `message` is meant for the user.
class APIException : public std::exception {
public:
    explicit APIException(QString message) : message(std::move(message)), _what(this->message.toStdString()) {}

    QString message;
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
