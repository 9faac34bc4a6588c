#pragma once

#include "manager/configuration_selection.h"
#include "objects/companion_config.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The check-box rows of the export and import screens: one per section the
// configuration holds, in the order of ConfigurationSelection, with its title
// and a summary of its content (lines joined by line feeds). The private key
// is never shown.
class ConfigurationSectionRows {
public:
    ConfigurationSectionRows() = delete;

    enum class Purpose { Export, Import };
    struct Row {
        ConfigurationSelection::Section section;
        QString title;
        QString subtitle;

        bool operator==(const Row &) const = default;
    };

    static QList<Row> rows(const CompanionConfig &config, Purpose purpose);

    // The radio's maximum-hops byte as a text: "(not set)" for none, "(no
    // limit)" for 0, otherwise the hops it allows (the byte minus one).
    static QString formatAutoAddMaxHops(const std::optional<int64_t> &value);
};
