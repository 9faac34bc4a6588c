#pragma once

#include <QList>
#include <QString>

// One entry of the command-line help: the command (a placeholder in angle
// brackets marks what the user fills in) and its English description.
struct RepeaterCommand {
    QString command;
    QString description;

    // The help entries, sorted by command in UTF-16 code-unit order.
    static const QList<RepeaterCommand> &all();
    // The entries whose command or description contains `text`, ignoring
    // letter case, in the list's order; the whole list for an empty text.
    static QList<RepeaterCommand> search(const QList<RepeaterCommand> &commands, const QString &text);

    bool operator==(const RepeaterCommand &) const = default;
};
