/*
 * Turns a radio error code into readable text and lets a caller test a captured exception for one
 * particular code.
 */
#include "exceptions/companion_error_exception.h"

CompanionErrorException::CompanionErrorException(std::optional<int> code) : errorCode(code) {
    // Built once here, so that what() can return a pointer that stays valid while the exception
    // lives.
    _what = toString().toStdString();
}

QString CompanionErrorException::toString() const {
    if (!errorCode) return QStringLiteral("Unknown Error");
    switch (*errorCode) {
    case 1: return QStringLiteral("Unsupported Command - Please update your companion firmware.");
    case 2: return QStringLiteral("Not Found");
    case 3: return QStringLiteral("Table Full");
    case 4: return QStringLiteral("Bad State");
    case 5: return QStringLiteral("File IO Error");
    case 6: return QStringLiteral("Illegal Arg");
    default: return QStringLiteral("Unknown Error: ") + QString::number(*errorCode);
    }
}

bool CompanionErrorException::hasCode(const std::exception_ptr &failure, int errorCode) {
    try {
        // Rethrowing is how the held exception's type is found; `failure` must not be null.
        std::rethrow_exception(failure);
    } catch (const CompanionErrorException &error) {
        return error.errorCode == errorCode;
    } catch (...) {
        return false;
    }
}
