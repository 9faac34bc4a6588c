#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure whose message is meant for the user as it stands.
class CustomException : public std::exception {
public:
    explicit CustomException(QString message) : message(std::move(message)), _what(this->message.toStdString()) {}

    QString message;
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
