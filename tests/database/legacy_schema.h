#pragma once

#include <QString>
#include <QStringList>

// Writes database files as older versions of the application left them, for
// the upgrade tests: the tables and columns that existed at `version`, with
// user_version set to it.
class LegacySchema {
public:
    struct Options {
        // Leave these tables out (to make an upgrade step fail).
        QStringList missingTables;
        // For version 30: whether quick_messages already has is_favourite and sort_order.
        bool quickMessageColumnsPresent = false;
    };

    static void create(const QString &path, int version, const Options &options);
    static void create(const QString &path, int version) { create(path, version, Options{}); }
};
