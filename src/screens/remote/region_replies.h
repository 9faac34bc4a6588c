#pragma once

#include <QString>

#include <optional>
#include <variant>

// How the repeater screens read a node's replies about path hashes and
// region scopes.
class RegionReplies {
public:
    RegionReplies() = delete;

    // The whole reply as mode 0, 1 or 2; none for anything else.
    static std::optional<int> pathHashMode(const QString &reply);
    // The network settings' reading of "region default": the scope name
    // without "#" (empty for none), or the reply itself when it is a
    // refusal ("Err..." or "Unknown...").
    struct Refused {
        QString reply;
    };
    static std::variant<QString, Refused> networkScope(const QString &reply);
    // Whether the node refused a "region default NAME": a reply beginning
    // with "Err" or "Unknown" ("Unknown command" from a node without
    // regions is no success either).
    static bool isScopeRefusal(const QString &reply);
};
