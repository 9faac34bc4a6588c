/*
 * Applies a configuration document to the connected radio and to the database that is open at the
 * start. Steps works through the selected sections one after another in a fixed order and reports
 * its progress through the callback. An exception stops the run, and settings already sent stay in
 * effect. run lets such a failure reach its caller, while runWithDialogs catches it and shows the
 * outcome. readFile, which produces the document, does its work away from the event loop.
 */
#include "manager/configuration_import.h"

#include "database/database.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/decimal_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"
#include "utils/off_event_loop.h"

#include <cstdint>
#include <limits>

namespace configuration_import_steps {
// Sizes count decoded bytes: at two hexadecimal digits a byte, the private key takes 128 digits
// and a secret 32.
constexpr qsizetype kPrivateKeySize = 64;
constexpr qsizetype kSecretSize = 16;
constexpr int64_t kMaxByte = 0xFF;
constexpr int64_t kMaxUint32 = std::numeric_limits<uint32_t>::max();

// `value` when it lies in min..max; otherwise the import ends here.
int64_t inRange(int64_t value, int64_t min, int64_t max, const char *what) {
    // Both bounds are inclusive, so a caller that passes the limits of a type can cast the result
    // to it without loss.
    if (value < min || value > max) {
        throw FormatException(QStringLiteral("%1 is not a whole number from %2 to %3")
                                  .arg(QLatin1String(what))
                                  .arg(min)
                                  .arg(max)
                                  .toStdString());
    }
    return value;
}
// The check makes the cast lossless: 0 and 255 pass, while -1 and 256 throw.
int byteValue(int64_t value, const char *what) { return int(inRange(value, 0, kMaxByte, what)); }
// Absent stays absent, but a present value out of range still throws instead of being dropped.
std::optional<int> optionalByte(const std::optional<int64_t> &value, const char *what) {
    if (!value) return std::nullopt;
    return byteValue(*value, what);
}

// Hexadecimal of exactly `size` bytes; throws FormatException otherwise.
QByteArray fixedBytes(const QString &hex, qsizetype size, const char *what) {
    // The size is checked after decoding: with 16 bytes expected, 30 digits give 15 and throw.
    const QByteArray bytes = HexUtil::hexToUint8List(hex);
    if (bytes.size() != size)
        throw FormatException(QStringLiteral("%1 is not %2 bytes").arg(QLatin1String(what)).arg(size).toStdString());
    return bytes;
}

// A decimal text; throws FormatException("Invalid double") for any other.
double decimal(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) throw FormatException("Invalid double");
    return value;
}
// Parses as decimal does, but a bad text yields none, which lets importPosition skip its step
// where importContact would end the import.
std::optional<double> optionalDecimal(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The texts of the steps, in the language shown when each is announced.
QString stepText(const QString &label) { return R::strings().importing() + QStringLiteral(": ") + label; }
// position counts from 1. The counter joins the label before the prefix goes in front, so the
// second of five entries ends in "(2/5)".
QString countedStepText(const QString &label, qsizetype position, qsizetype count) {
    return stepText(label + QStringLiteral(" (%1/%2)").arg(position).arg(count));
}

// One run of the steps; the store is the one open when the import started.
class Steps {
public:
    // The shared pointer keeps the database object alive to the end of the run. It can be null, so
    // steps must test it before use.
    Steps(CompanionConfig config, ConfigurationSelection selection, ConfigurationImport::Progress onProgress)
        : _config(std::move(config)), _selection(selection), _onProgress(std::move(onProgress)),
          _database(DatabaseManager::currentDatabase()) {}

    // The sections from Radio on are tested for presence here, which is what lets their steps
    // dereference the optional without asking again. Name and Identity are announced even when the
    // document lacks their value, and test it themselves.
    QCoro::Task<void> run() {
        using Section = ConfigurationSelection::Section;
        if (_selection.has(Section::Name)) co_await importName();
        if (_selection.has(Section::Identity)) co_await importIdentity();
        if (_selection.has(Section::Radio) && _config.radioSettings) co_await importRadioSettings();
        if (_selection.has(Section::Position) && _config.positionSettings) co_await importPosition();
        if (_selection.has(Section::Other) && _config.otherSettings) co_await importOtherSettings();
        if (_selection.has(Section::AutoAdd) && _config.autoAddSettings) co_await importAutoAddSettings();
        if (_selection.has(Section::Channels) && _config.channels) co_await importChannels();
        if (_selection.has(Section::Contacts) && _config.contacts) co_await importContacts();
        if (_selection.has(Section::Regions) && _config.regionTransportKeys) co_await importRegions();
    }

private:
    void announce(const QString &text) {
        if (_onProgress) _onProgress(text);
    }
    static Connection &radio() { return ConnectionManager::connection(); }

    QCoro::Task<void> importName() {
        announce(stepText(R::strings().name()));
        // An empty name counts as none, so the radio keeps the one it has.
        if (!_config.name || _config.name->isEmpty()) co_return;
        co_await radio().setAdvertName(*_config.name);
    }

    QCoro::Task<void> importIdentity() {
        announce(stepText(R::strings().identity_key()));
        // Only the private key is read; the document's public key plays no part in the import.
        if (!_config.privateKey || _config.privateKey->isEmpty()) co_return;
        const QByteArray key = HexUtil::hexToUint8List(*_config.privateKey);
        // The radio takes the 64 bytes its export gives; anything else would
        // leave it with a broken identity.
        if (key.size() != kPrivateKeySize)
            throw CustomException(R::strings().expanded_private_key_is_unexpected_length());
        co_await radio().importPrivateKey(key);
    }

    QCoro::Task<void> importRadioSettings() {
        announce(stepText(R::strings().radio_settings()));
        const RadioSettings &settings = *_config.radioSettings;
        // The four parameters share one command and count only together: with one missing none is
        // sent, while the transmit power is still applied.
        const bool hasParams =
            settings.frequency && settings.bandwidth && settings.spreadingFactor && settings.codingRate;
        // Every value is checked before either command goes out.
        uint32_t frequency = 0;
        uint32_t bandwidth = 0;
        int spreadingFactor = 0;
        int codingRate = 0;
        if (hasParams) {
            frequency = uint32_t(inRange(*settings.frequency, 0, kMaxUint32, "frequency"));
            bandwidth = uint32_t(inRange(*settings.bandwidth, 0, kMaxUint32, "bandwidth"));
            spreadingFactor = byteValue(*settings.spreadingFactor, "spreading_factor");
            codingRate = byteValue(*settings.codingRate, "coding_rate");
        }
        std::optional<int> txPower;
        // -128 to 127 is the range of a signed byte.
        if (settings.txPower) txPower = int(inRange(*settings.txPower, -128, 127, "tx_power"));
        if (hasParams) co_await radio().setRadioParamsInKhzAndHz(frequency, bandwidth, spreadingFactor, codingRate);
        if (txPower) co_await radio().setTxPower(*txPower);
    }

    QCoro::Task<void> importPosition() {
        announce(stepText(R::strings().position_settings()));
        const PositionSettings &position = *_config.positionSettings;
        // Latitude and longitude are sent as a pair, so a missing or unreadable one leaves the
        // radio's position alone.
        if (!position.latitude || !position.longitude) co_return;
        const std::optional<double> latitude = optionalDecimal(*position.latitude);
        const std::optional<double> longitude = optionalDecimal(*position.longitude);
        if (!latitude || !longitude) co_return;
        // Each axis passes its own limit, since latitude and longitude span different ranges.
        const int64_t latitudeMicro = DecimalUtil::toMicroDegrees(*latitude, DecimalUtil::maxLatitude);
        const int64_t longitudeMicro = DecimalUtil::toMicroDegrees(*longitude, DecimalUtil::maxLongitude);
        co_await radio().setAdvertLatLon(latitudeMicro, longitudeMicro);
    }

    QCoro::Task<void> importOtherSettings() {
        announce(stepText(R::strings().other_settings()));
        // An absent value stays unset in params, which keeps it apart from a real 0.
        Connection::OtherParams params;
        params.manualAddContacts = optionalByte(_config.otherSettings->manualAddContacts, "manual_add_contacts");
        params.advertLocationPolicy =
            optionalByte(_config.otherSettings->advertLocationPolicy, "advert_location_policy");
        co_await radio().setOtherParams(params);
    }

    QCoro::Task<void> importAutoAddSettings() {
        announce(stepText(R::strings().auto_add_settings()));
        const AutoAddSettings &settings = *_config.autoAddSettings;
        // The command carries all auto-add values at once, so one missing from the document is
        // sent as false, or as 0 for the hops, rather than left out.
        const int maxHops = byteValue(settings.autoAddMaxHops.value_or(0), "auto_add_max_hops");
        co_await radio().setAutoAddConfig(
            settings.autoAddChat.value_or(false), maxHops, settings.autoAddRepeater.value_or(false),
            settings.autoAddRoomServer.value_or(false), settings.autoAddSensor.value_or(false),
            settings.overwriteOldest.value_or(false));
    }

    QCoro::Task<void> importChannels() {
        const QList<companion_config::Channel> &channels = *_config.channels;
        for (qsizetype i = 0; i < channels.size(); ++i) {
            announce(countedStepText(R::strings().channels(), i + 1, channels.size()));
            co_await importChannel(channels.at(i));
        }
        // One sync follows the last channel instead of one per channel; it runs for an empty list
        // too.
        announce(stepText(R::strings().syncing_channels()));
        co_await RequestManager::syncChannels();
    }

    QCoro::Task<void> importChannel(const companion_config::Channel &entry) {
        if (!entry.name || !entry.secret) co_return;
        // Both keys are checked before anything is looked up or added, so a malformed one stops
        // the import without leaving a half-made channel.
        const QByteArray secret = fixedBytes(*entry.secret, kSecretSize, "channel secret");
        std::optional<QByteArray> scopeKey;
        // A scope needs both its name and its key; with either missing the channel is added
        // without one.
        if (entry.regionScopeName && entry.regionScopeKey)
            scopeKey = fixedBytes(*entry.regionScopeKey, kSecretSize, "region_scope_key");
        // A channel whose secret is already stored is skipped whole: the import changes neither
        // its scope nor its retention. Without a database there is nothing to compare with, and
        // the channel goes straight to addChannel.
        if (_database && co_await _database->getChannelBySecret(secret)) co_return;
        const std::optional<Channel> channel = co_await RequestManager::addChannel(*entry.name, secret);
        // Scope and retention are written to the database, so without one the channel stays as
        // addChannel made it.
        if (!channel || !_database) co_return;
        if (scopeKey) {
            // The key is recorded in two places: as this channel's scope, and among the region
            // keys unless it is there already.
            co_await _database->setChannelScope(channel->secret, *scopeKey, *entry.regionScopeName);
            co_await _database->addRegionTransportKeyIfNotExists(*scopeKey, *entry.regionScopeName);
        }
        if (entry.messageRetentionDurationSeconds)
            co_await importRetention(*channel, *entry.messageRetentionDurationSeconds);
    }

    // A retention of zero or less would delete every message of the channel,
    // later ones too, each time its conversation opens, and one too long to
    // count in milliseconds has no cut-off: the channel keeps every message
    // instead (also when its slot kept a retention before), and says so.
    QCoro::Task<void> importRetention(const Channel &channel, int64_t seconds) {
        // importChannel comes here only with a database, so the pointer is not tested again.
        if (Database::isValidMessageRetention(seconds)) {
            co_await _database->updateChannelMessageRetention(channel.id, seconds);
            co_return;
        }
        announce(R::strings().message_retention_of_x_seconds_cannot_be_used_every_message_is_kept(seconds));
        co_await _database->updateChannelMessageRetention(channel.id, std::nullopt);
    }

    QCoro::Task<void> importContacts() {
        const QList<companion_config::Contact> &contacts = *_config.contacts;
        std::optional<QByteArray> ownKey;
        // Looked up once for the whole loop. Without self info ownKey stays empty and
        // importContact filters out no entry.
        if (const auto self = ConnectionManager::currentSelfInfo()) ownKey = self->publicKey;
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            announce(countedStepText(R::strings().contacts(), i + 1, contacts.size()));
            co_await importContact(contacts.at(i), ownKey);
        }
        announce(stepText(R::strings().syncing_contacts()));
        co_await RequestManager::syncContacts();

        // After the sync, so that the rows they name exist.
        QList<const companion_config::Contact *> named;
        // The pointers lead into _config, which does not change during the run. Collecting first
        // makes the counter match the work: with 3 named contacts among 40 it starts at 1/3, not
        // 1/40.
        for (const companion_config::Contact &contact : contacts) {
            if (contact.customName && !contact.customName->isEmpty()) named.append(&contact);
        }
        for (qsizetype i = 0; i < named.size(); ++i) {
            announce(countedStepText(R::strings().custom_name(), i + 1, named.size()));
            const companion_config::Contact &contact = *named.at(i);
            // The step is already announced, so a contact without a key still takes its place in
            // the count.
            if (!contact.publicKey) continue;
            const QByteArray key = HexUtil::hexToUint8List(*contact.publicKey);
            co_await RequestManager::renameContact(key, contact.customName);
        }
    }

    static QCoro::Task<void> importContact(const companion_config::Contact &entry,
                                           const std::optional<QByteArray> &ownKey) {
        // All seven fields are required, and an entry lacking one is skipped without a message. A
        // coordinate that does not parse, or flags or a type outside a byte, throws further down
        // and ends the import.
        if (!entry.type || !entry.name || !entry.publicKey || !entry.flags || !entry.latitude || !entry.longitude ||
            !entry.lastAdvert)
            co_return;
        const QByteArray key = HexUtil::hexToUint8List(*entry.publicKey);
        // Passes over the connected radio's own key, so that a document listing this radio does
        // not make it its own contact.
        if (ownKey && key == *ownKey) co_return;
        RequestManager::AddContactOptions options;
        options.latitude = decimal(*entry.latitude);
        options.longitude = decimal(*entry.longitude);
        options.flags = byteValue(*entry.flags, "flags");
        options.lastAdvert = *entry.lastAdvert;
        options.lastModified = entry.lastModified;
        // importContacts syncs once after its loop; a sync here would repeat that for each
        // contact.
        options.shouldSyncContactsAfterAdd = false;
        const int type = byteValue(*entry.type, "type");
        co_await RequestManager::addContact(type, key, *entry.name, options);
    }

    QCoro::Task<void> importRegions() {
        const QList<companion_config::RegionTransportKey> &regions = *_config.regionTransportKeys;
        for (qsizetype i = 0; i < regions.size(); ++i) {
            announce(countedStepText(R::strings().regions(), i + 1, regions.size()));
            const companion_config::RegionTransportKey &entry = regions.at(i);
            if (!entry.name || !entry.key) continue;
            // Regions go to the database alone, with no command to the radio. Without a database
            // the keys are still checked, so a malformed one ends the import either way.
            const QByteArray key = fixedBytes(*entry.key, kSecretSize, "region key");
            if (_database) co_await _database->addRegionTransportKeyIfNotExists(key, *entry.name);
        }
    }

    // Constant for the whole run, because the steps hold references into _config across their
    // awaits.
    const CompanionConfig _config;
    const ConfigurationSelection _selection;
    const ConfigurationImport::Progress _onProgress;
    const std::shared_ptr<Database> _database;
};
} // namespace configuration_import_steps

QCoro::Task<void> ConfigurationImport::run(CompanionConfig config, ConfigurationSelection selection,
                                           Progress onProgress) {
    // steps lives in this coroutine's frame, which keeps the object valid until its last step has
    // finished.
    configuration_import_steps::Steps steps(std::move(config), selection, std::move(onProgress));
    co_await steps.run();
}

QCoro::Task<void> ConfigurationImport::runWithDialogs(CompanionConfig config, ConfigurationSelection selection,
                                                      Progress onProgress) {
    // Moves out of the captured parameters, so it may run only once. Capturing by reference works
    // because this coroutine awaits the call before its own frame ends.
    std::function<QCoro::Task<void>()> steps = [&]() -> QCoro::Task<void> {
        co_await run(std::move(config), selection, std::move(onProgress));
    };
    // The failure comes back as a value, so both outcomes can be awaited below; C++ does not allow
    // co_await inside a catch handler.
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(steps));
    // Fetched after the import, so the outcome appears in the language in use by then.
    const AppLocalizations &strings = R::strings();
    if (failure) {
        co_await ShownWindow::current().showErrorException(failure, strings.failed_to_import_config(), outcomeDuration);
    } else {
        co_await ShownWindow::current().showSuccessMessage(strings.config_imported(), std::nullopt, outcomeDuration);
    }
}

QCoro::Task<CompanionConfig> ConfigurationImport::readFile(QString path) {
    // Reading and parsing both happen inside this function, so neither holds up the event loop.
    // The path is captured by value, which leaves the function independent of this frame.
    std::function<CompanionConfig()> read = [path]() {
        return CompanionConfig::fromJson(JsonUtil::readDocumentFile(path));
    };
    co_return co_await offEventLoop(std::move(read));
}
