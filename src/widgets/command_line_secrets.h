#pragma once

#include <QString>

// What the history of the radio's command line keeps of a line. Commands that
// set a secret keep their words and lose the value; replies to commands that
// read one keep nothing of it. The radio always gets the command as typed.
class CommandLineSecrets {
public:
    CommandLineSecrets() = delete;

    static constexpr const char *mask = "********";

    // The command as stored: "set wifi.pwd ********" for "set wifi.pwd hunter2".
    static QString storedCommand(const QString &command);
    // The reply as stored: the mask for a reply to a command that reads a secret.
    static QString storedReply(const QString &command, const QString &reply);
    // Whether the command sets a secret (so its stored text is not the command sent).
    static bool setsSecret(const QString &command);
};
