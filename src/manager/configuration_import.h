#pragma once

#include "manager/configuration_selection.h"
#include "objects/companion_config.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

// Applies the picked sections of a configuration document to the connected
// radio and its store, one step after the other in a fixed order: name,
// identity, radio settings, position, other settings, auto-add settings,
// channels (then a channel sync), contacts (then a contact sync and their
// custom names), regions. Each step is announced before it starts; the first
// failure ends the import and nothing done before it is undone.
//
// Entries missing a member they need are skipped. A value the radio's
// command cannot carry ends the import before that entry is sent: a private
// key not 64 bytes, a channel secret or region key not 16 bytes, a frequency
// or bandwidth outside 0 to 2^32 - 1, power outside -128 to 127, and the
// one-byte values (spreading factor, coding rate, manual add, advert policy,
// maximum hops, contact type and flags) outside 0 to 255. A channel's
// message retention that is not a positive number of seconds that fits in
// milliseconds is not stored: the channel keeps every message, and the
// progress says so.
//
// The document may hold the radio's private key: none of it is ever logged.
class ConfigurationImport {
public:
    ConfigurationImport() = delete;

    // Told the text of each step before it runs ("Importing: Channels (1/2)").
    using Progress = std::function<void(const QString &text)>;

    // How long the outcome stays on screen: until dismissed or replaced.
    static constexpr std::chrono::hours outcomeDuration{24};

    // The steps; throws the first failure.
    static QCoro::Task<void> run(CompanionConfig config, ConfigurationSelection selection, Progress onProgress);
    // The steps, then "Config Imported!" or the failure under "Failed to
    // Import Config", either for 24 hours. Never fails.
    static QCoro::Task<void> runWithDialogs(CompanionConfig config, ConfigurationSelection selection,
                                            Progress onProgress);

    // The document in the file at `path`, read and decoded on a thread of its
    // own. Throws FormatException for a file that is unreadable, too large,
    // not JSON, not an object or holding a member of the wrong kind.
    static QCoro::Task<CompanionConfig> readFile(QString path);
};
