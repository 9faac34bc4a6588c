#pragma once

#include "exceptions/custom_exception.h"

// A node's reply that does not have the expected form; shown under the
// "Unexpected Response" title.
class UnexpectedResponseException : public CustomException {
public:
    using CustomException::CustomException;
};
