#pragma once

#include <exception>

// The outcome a waiter gets when what it waited for was given up without a
// result: a completer dropped before it completed, or a request withdrawn
// because the task that made it no longer has an owner.
class AbandonedException : public std::exception {
public:
    const char *what() const noexcept override { return "Abandoned before it had a result"; }
};
