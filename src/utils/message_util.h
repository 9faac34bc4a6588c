#pragma once

#include <QString>

class MessageUtil {
public:
    // Whether the text holds "@[" + selfName + "]", compared exactly (case and
    // blanks matter). An empty name never matches.
    static bool isMentioningSelf(const QString &text, const QString &selfName);
};
