#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure with a plain message; its text form is "Exception: " + message.
class GenericException : public std::exception {
public:
    explicit GenericException(QString message)
        : message(std::move(message)), _what("Exception: " + this->message.toStdString()) {}

    QString message;
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
