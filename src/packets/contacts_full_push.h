#pragma once

// Push 144: the radio's contact table is full. No fields.
struct ContactsFullPush {
    bool operator==(const ContactsFullPush &) const = default;
};
