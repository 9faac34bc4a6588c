#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <optional>

// The sections of a configuration document a user picks to export or import,
// in the order they are listed and applied. Discovered contacts are never
// among them.
class ConfigurationSelection {
public:
    enum class Section { Name, Identity, Radio, Position, Other, AutoAdd, Channels, Contacts, Regions };
    static constexpr int sectionCount = 9;
    static constexpr std::array<Section, sectionCount> sections = {
        Section::Name,    Section::Identity, Section::Radio,    Section::Position, Section::Other,
        Section::AutoAdd, Section::Channels, Section::Contacts, Section::Regions};

    // Nothing picked.
    ConfigurationSelection() = default;
    static ConfigurationSelection all();

    bool has(Section section) const { return _picked.test(std::size_t(section)); }
    void set(Section section, bool picked) { _picked.set(std::size_t(section), picked); }
    bool isEmpty() const { return _picked.none(); }

    // The short names the probe takes: "name", "identity", "radio",
    // "position", "other", "autoAdd", "channels", "contacts", "regions".
    static QString keyOf(Section section);
    static std::optional<Section> sectionOf(const QString &key);
    // The sections named; none when a name is unknown. No names: all of them.
    static std::optional<ConfigurationSelection> fromKeys(const QStringList &keys);

    bool operator==(const ConfigurationSelection &) const = default;

private:
    std::bitset<sectionCount> _picked;
};
