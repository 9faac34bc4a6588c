#pragma once

#include "database/rows/contact.h"
#include "probe/probe_arguments.h"

// A stored contact given as a JSON object of its radio fields, named and
// written as decode prints a contact record: "publicKey" and "outPath" in
// hexadecimal, "advName" as text, the others as numbers.
template <> struct ArgumentReader<Contact> {
    static constexpr const char *usage = "CONTACT_JSON";
    static Contact parse(const QString &text);
};
