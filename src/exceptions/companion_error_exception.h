#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

// An error response from the radio, with its error code.
class CompanionErrorException : public std::exception {
public:
    explicit CompanionErrorException(std::optional<int> errorCode = std::nullopt);

    std::optional<int> errorCode;

    QString toString() const;
    // Whether `failure` is a radio error with this code.
    static bool hasCode(const std::exception_ptr &failure, int errorCode);
    const char *what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};
