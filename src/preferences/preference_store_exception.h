#pragma once

#include <stdexcept>

// The preference store could not read or write its file, or a stored value is
// not of the type the reader asked for.
class PreferenceStoreException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
