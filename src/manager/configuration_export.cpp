/*
 * Prepares a configuration for export: selectedSections copies the chosen parts into a fresh
 * document, encode turns a document into JSON bytes, and fileName builds a name from the radio's
 * name and the time.
 */
#include "manager/configuration_export.h"

#include <nlohmann/json.hpp>

CompanionConfig ConfigurationExport::selectedSections(const CompanionConfig &loaded, ConfigurationSelection selection) {
    using Section = ConfigurationSelection::Section;
    // Starts empty, so a field added to CompanionConfig stays out of the export until it is given
    // a line here.
    CompanionConfig selected;
    if (selection.has(Section::Name)) selected.name = loaded.name;
    if (selection.has(Section::Identity)) {
        selected.publicKey = loaded.publicKey;
        selected.privateKey = loaded.privateKey;
    }
    if (selection.has(Section::Radio)) selected.radioSettings = loaded.radioSettings;
    if (selection.has(Section::Position)) selected.positionSettings = loaded.positionSettings;
    if (selection.has(Section::Other)) selected.otherSettings = loaded.otherSettings;
    if (selection.has(Section::AutoAdd)) selected.autoAddSettings = loaded.autoAddSettings;
    if (selection.has(Section::Channels)) selected.channels = loaded.channels;
    if (selection.has(Section::Contacts)) selected.contacts = loaded.contacts;
    if (selection.has(Section::Regions)) selected.regionTransportKeys = loaded.regionTransportKeys;
    return selected;
}

QString ConfigurationExport::fileName(const std::optional<QString> &radioName, const QDateTime &localTime) {
    static const QString refused = QStringLiteral("/\\.:*?\"<>|");
    QString name;
    for (const QChar character : radioName.value_or(QString())) {
        const char16_t code = character.unicode();
        // 0x7F is the DEL control character, which lies outside the range below 0x20. "Hill/1"
        // becomes "Hill1".
        if (code < 0x20 || code == 0x7F || refused.contains(character)) continue;
        name.append(character);
    }
    return name + QStringLiteral("_trellune_config_") + localTime.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".json");
}

QByteArray ConfigurationExport::encode(const CompanionConfig &config) {
    // dump throws when a string in the document is not valid UTF-8.
    return QByteArray::fromStdString(config.toJson().dump(2));
}
