#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of a command that works on a radio and its store:
// "--data-dir DIR" (required), the other options that take a value, the
// switches, and the positional arguments in their order.
struct StoreCommandLine {
    QString dataDirectory;
    // Each option of `valued` given, with its value.
    QHash<QString, QString> options;
    // Each switch of `switches` given.
    QStringList switches;
    QStringList positional;

    // None when an option lacks its value or no data folder is given.
    static std::optional<StoreCommandLine> parse(QStringList args, const QStringList &valued = {},
                                                 const QStringList &switches = {});
};
