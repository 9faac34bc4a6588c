#pragma once

#include <QString>

#include <exception>

// Text of a caught failure, for logs and printed results.
class ExceptionUtil {
public:
    ExceptionUtil() = delete;
    // The what() of a std::exception, else "unknown error".
    static QString describe(const std::exception_ptr &failure);
};
