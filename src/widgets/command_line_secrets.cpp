#include "widgets/command_line_secrets.h"

#include <QRegularExpression>

namespace {
// A command that sets a secret, in any case, after any blanks: its words up
// to the value are group 1, the value is the rest.
const QRegularExpression &secretSetting() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\s*(?:set\s+wifi\.pwd|set\s+guest\.password|set\s+prv\.key|password)\s+)(.+)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// A command that reads a secret back.
const QRegularExpression &secretReading() {
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*get\s+(?:wifi\.pwd|guest\.password|prv\.key)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
} // namespace

QString CommandLineSecrets::storedCommand(const QString &command) {
    const QRegularExpressionMatch match = secretSetting().match(command);
    if (!match.hasMatch()) return command;
    return match.captured(1) + QLatin1String(mask);
}

QString CommandLineSecrets::storedReply(const QString &command, const QString &reply) {
    return secretReading().match(command).hasMatch() ? QString::fromLatin1(mask) : reply;
}

bool CommandLineSecrets::setsSecret(const QString &command) { return secretSetting().match(command).hasMatch(); }
