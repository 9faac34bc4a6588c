/*
 * Maps between text keys and sections, and builds selections from lists of keys. Lookup by text
 * goes through the same switch that produces the keys, so the two directions cannot disagree. A
 * key list is turned into picked bits one key at a time.
 */
#include "manager/configuration_selection.h"

ConfigurationSelection ConfigurationSelection::all() {
    ConfigurationSelection selection;
    selection._picked.set();
    return selection;
}

QString ConfigurationSelection::keyOf(Section section) {
    switch (section) {
    case Section::Name: return QStringLiteral("name");
    case Section::Identity: return QStringLiteral("identity");
    case Section::Radio: return QStringLiteral("radio");
    case Section::Position: return QStringLiteral("position");
    case Section::Other: return QStringLiteral("other");
    case Section::AutoAdd: return QStringLiteral("autoAdd");
    case Section::Channels: return QStringLiteral("channels");
    case Section::Contacts: return QStringLiteral("contacts");
    case Section::Regions: return QStringLiteral("regions");
    }
    return {};
}

// The match is exact and case-sensitive: "autoAdd" is found, "autoadd" is not.
std::optional<ConfigurationSelection::Section> ConfigurationSelection::sectionOf(const QString &key) {
    for (const Section section : sections) {
        if (keyOf(section) == key) return section;
    }
    return std::nullopt;
}

std::optional<ConfigurationSelection> ConfigurationSelection::fromKeys(const QStringList &keys) {
    if (keys.isEmpty()) return all();
    ConfigurationSelection selection;
    for (const QString &key : keys) {
        const std::optional<Section> section = sectionOf(key);
        if (!section) return std::nullopt;
        // A repeated key sets the same bit again, so duplicates in the list change nothing.
        selection.set(*section, true);
    }
    return selection;
}
