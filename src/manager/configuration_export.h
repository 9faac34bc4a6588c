#pragma once

#include "manager/configuration_selection.h"
#include "objects/companion_config.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The export of a radio's configuration: the document of the sections the
// user picked and the name the file is offered under. A document may hold
// the radio's private key: never log one.
class ConfigurationExport {
public:
    ConfigurationExport() = delete;

    // Only the picked sections of `loaded` (a picked section it lacks stays
    // absent); discovered contacts never.
    static CompanionConfig selectedSections(const CompanionConfig &loaded, ConfigurationSelection selection);

    // The radio's name (empty when none) without the characters file systems
    // refuse (/ \ . : * ? " < > |) or control characters, then
    // "_trellune_config_", `localTime` as yyyy-MM-dd-HHmmss and ".json".
    static QString fileName(const std::optional<QString> &radioName, const QDateTime &localTime);

    // The document as the file holds it: UTF-8 JSON indented by two spaces.
    static QByteArray encode(const CompanionConfig &config);
};
