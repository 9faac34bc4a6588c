/*
 * Translates owner information between the field's line breaks and the node's "|" form.
 */
#include "owner_info_text.h"

#include "r.h"

QString OwnerInfoText::fromReply(const QString &reply) {
    QString text = reply;
    return text.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

std::variant<QString, TitledRefusal> OwnerInfoText::toNodeText(const QString &fieldText) {
    const AppLocalizations &strings = R::strings();
    // A typed "|" would come back from fromReply() as a line break, so it is refused.
    if (fieldText.contains(QLatin1Char('|'))) {
        return TitledRefusal{strings.invalid_characters(), strings.owner_info_cannot_contain_the_pipe_character()};
    }
    QString text = fieldText;
    // "\r\n" goes first; otherwise its "\r" would remain in front of the "|". "a\r\nb" becomes
    // "a|b", three bytes.
    text.replace(QLatin1String("\r\n"), QLatin1String("|")).replace(QLatin1Char('\n'), QLatin1Char('|'));
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > maxBytes) {
        return TitledRefusal{std::nullopt, strings.owner_info_too_long() + QLatin1Char(' ') +
                                               strings.x_of_y_bytes_used(bytes, maxBytes)};
    }
    return text;
}

QString OwnerInfoText::setCommand(const QString &nodeText) { return QStringLiteral("set owner.info ") + nodeText; }
