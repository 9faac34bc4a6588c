#pragma once

#include <QString>

// How the remote-management screens read a node's command-line replies.
class NodeReply {
public:
    NodeReply() = delete;

    // The nodes' failure forms: a reply beginning with "err" or "unknown",
    // in any letter case.
    static bool isFailure(const QString &reply);
    // A reply that begins with "OK", with its case.
    static bool isOk(const QString &reply);
    // A mode is on only when the reply is exactly "on".
    static bool isOn(const QString &reply);
};
