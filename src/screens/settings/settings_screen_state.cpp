/*
 * Holds the state behind the settings screen: what the radio reports about itself, the store's
 * channel and contact counts, and the form the user edits, along with the display texts and menu
 * rows built from them. Construction subscribes to string and preference changes, loads theme and
 * language, then starts a reload that queries the radio one request after another. Radio replies
 * and user input write the same form fields, and signals such as formChanged and infoChanged
 * announce the result. Theme and language take another path: they go to Preferences and come back
 * through its change handlers. Menu rows carry string keys which openItem maps to actions, so both
 * sides must agree on them.
 */
#include "screens/settings/settings_screen_state.h"

#include "connection/connection.h"
#include "constants.h"
#include "database/database.h"
#include "database/rows/channel_util.h"
#include "database/rows/contact_util.h"
#include "exceptions/device_not_connected_exception.h"
#include "generated/i18n/locale_rule.h"
#include "manager/connection_manager.h"
#include "modals/suggested_radio_settings_selector_bottom_sheet_state.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/frequency_dialog_choice.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "r.h"
#include "screens/contacts/contact_telemetry_screen_state.h"
#include "screens/contacts/share_contact_screen_state.h"
#include "screens/developer/debug_logs_screen.h"
#include "screens/map/position_selector_screen_state.h"
#include "screens/onboard/radio_presets.h"
#include "screens/settings/bluetooth_settings_screen_state.h"
#include "screens/settings/bug_reporting_settings_screen_state.h"
#include "screens/settings/contact_settings_screen.h"
#include "screens/settings/experimental_settings_screen.h"
#include "screens/settings/export_configuration_screen.h"
#include "screens/settings/factory_reset_screen.h"
#include "screens/settings/import_configuration_screen.h"
#include "screens/settings/language_selector_screen.h"
#include "screens/settings/local_command_line_screen.h"
#include "screens/settings/manage_identity_key_screen.h"
#include "screens/settings/message_settings_screen.h"
#include "screens/settings/notification_settings_screen.h"
#include "screens/settings/position_settings_screen.h"
#include "screens/settings/purge_data_screen.h"
#include "screens/settings/region_selector_screen.h"
#include "screens/settings/telemetry_settings_screen.h"
#include "screens/settings/wifi_settings_screen.h"
#include "utils/call.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace {

using Step = RadioSettingsSave::Step;

// Counted in user-perceived characters, not UTF-16 units or bytes, so an emoji made of several
// code units uses up one of the 31.
constexpr int kMaxNameCharacters = 31;
// The lowest firmware protocol version that is asked for its default flood scope. The same number
// decides whether the form reports the scope as supported, so the request and the flag stay in
// step.
constexpr int kDefaultScopeVersion = 11;

// `text` without the characters `keep` refuses.
QString filtered(const QString &text, const std::function<bool(QChar)> &keep) {
    QString kept;
    for (const QChar c : text) {
        if (keep(c)) kept.append(c);
    }
    return kept;
}

// Accepts ASCII digits only. QChar::isDigit would also let through the decimal digits of other
// scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Where the first `count` user-perceived characters of `text` end.
qsizetype characterEnd(const QString &text, int count) {
    // Works on grapheme boundaries so that a cut never splits a surrogate pair or separates a base
    // letter from its combining marks.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The finder returns -1 once it has passed the last boundary, so a text with fewer than
        // `count` characters is kept whole: "abc" with a count of 31 ends at 3, and an empty text
        // ends at 0.
        if (next < 0) return text.size();
        end = next;
    }
    return end;
}

// Whether the bandwidth dropdown offers `kHz`.
bool isListedBandwidth(double kHz) {
    const auto &bandwidths = Constants::loraSettings.bandwidths;
    // Exact comparison of doubles works for a value that comes from whole hertz: 62500 / 1000.0 is
    // exactly 62.5, and a correctly rounded division gives the same double as the decimal literal.
    return std::find(bandwidths.begin(), bandwidths.end(), kHz) != bandwidths.end();
}

// The degrees a coordinate field reads as; none when it does not read.
std::optional<double> degreesOf(const QString &text) {
    if (!DecimalUtil::floorScaled(text, 0)) return std::nullopt;
    return text.trimmed().toDouble();
}

// Micro-degrees as the shortest decimal degrees: 45123456 is "45.123456", 0 "0.0".
QString degrees(int32_t microDegrees) { return DecimalUtil::shortestText(microDegrees / 1e6); }

// Adds the mark only where it is missing: "alps" becomes "#alps", "#alps" stays as it is, and an
// empty scope becomes "#".
QString withScopeMark(const QString &scope) {
    return scope.startsWith(QLatin1Char('#')) ? scope : QLatin1Char('#') + scope;
}

// Builds one menu row. The key is what openItem looks up, and the value stays empty for rows that
// have no current setting to show.
QVariantMap item(const QString &key, const QString &title, const QString &icon, const QString &value = {}) {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("title"), title},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("value"), value}};
}

// Opens a screen that answers nothing, not awaited.
template <typename Screen> void openDeclared() { Navigator::instance().open<Screen>({}); }

} // namespace

// Initialised during static initialisation, so the screen is registered without any explicit call.
const ScreenRegistration &SettingsScreenState::registration = ScreenRegistry::add<SettingsScreenState>();

// Subscribes before the first load, so a preference that changes while the radio is still
// answering is not missed. With `this` as the context object, Qt drops the connections when the
// state is destroyed.
SettingsScreenState::SettingsScreenState(Args, QObject *parent) : ScreenState(parent) {
    connect(R::instance(), &R::stringsChanged, this, [this] {
        recomputePresetName();
        Q_EMIT textsChanged();
        Q_EMIT infoChanged();
        Q_EMIT appearanceChanged();
        Q_EMIT itemsChanged();
    });
    connect(&Preferences::appTheme(), &StringPreference::changed, this, [this](const std::optional<QString> &theme) {
        // An unset theme leaves the current one in place, unlike the language below, where no
        // value is itself a choice and shows as automatic.
        if (!theme) return;
        _theme = *theme;
        Q_EMIT appearanceChanged();
        // The theme and language rows carry their current value as text, so the item lists change
        // whenever either preference does.
        Q_EMIT itemsChanged();
    });
    connect(&Preferences::appLanguage(), &StringPreference::changed, this,
            [this](const std::optional<QString> &language) {
                _language = language;
                Q_EMIT appearanceChanged();
                Q_EMIT itemsChanged();
            });
    Preferences::configSuggestedRadioSettingsEntries().onChanged(
        this, [this](const std::optional<QList<SuggestedRadioSetting>> &presets) {
            if (!presets) return;
            _presets = *presets;
            recomputePresetName();
        });
    loadAppThemeAndLanguage();
    start(reload());
}

SettingsScreenState::~SettingsScreenState() = default;

// Loading.

void SettingsScreenState::loadAppThemeAndLanguage() {
    const std::optional<QString> theme = Preferences::appTheme().value();
    const std::optional<QString> language = Preferences::appLanguage().value();
    // A theme that was never stored counts as "auto", whereas a missing language stays missing and
    // is given its label in languageLabelOf.
    _theme = theme.value_or(QStringLiteral("auto"));
    _language = language;
    Q_EMIT appearanceChanged();
    Q_EMIT itemsChanged();
}

// Loads everything in sequence and is run again after an import. A failed step does not end it:
// getSelfInfo shows its own error, getDeviceInfo returns its error as a value, and the counts and
// storage steps handle theirs quietly.
OwnedTask<void> SettingsScreenState::reload() {
    loadSuggestedRadioSettings();
    // The store counts while the radio answers; the counts show with the device information.
    QCoro::Task<std::optional<StoredCounts>> counts = readStoredCounts(context().store());
    co_await getSelfInfo(_loads);
    co_await getDeviceInfo(_loads);
    co_await showStoredCounts(std::move(counts));
    co_await updateStorage();
}

void SettingsScreenState::loadSuggestedRadioSettings() {
    const std::optional<QList<SuggestedRadioSetting>> presets =
        Preferences::configSuggestedRadioSettingsEntries().value();
    if (!presets) return;
    _presets = *presets;
    recomputePresetName();
}

// Fetches the radio's own settings and puts them into the form, or shows an error dialog. On
// failure applySelfInfo is not reached, so the form keeps what it held.
OwnedTask<void> SettingsScreenState::getSelfInfo(RequestGeneration &requests) {
    std::exception_ptr error;
    try {
        const SelfInfoResponse self = co_await call([&] { return requests.latest(context().radio().getSelfInfo()); });
        applySelfInfo(self);
    } catch (const std::exception &) {
        // The error is carried out of the handler because C++ does not allow co_await inside a
        // catch block, and showing the dialog has to be awaited.
        error = std::current_exception();
    }
    if (error) co_await DialogUtil::showErrorException(error, R::strings().failed_to_fetch_device_info());
}

// Overwrites the form with the radio's values, including any edits that were not saved. The reply
// itself is kept too, since sharing and telemetry work from what the radio reported rather than
// from the form.
void SettingsScreenState::applySelfInfo(const SelfInfoResponse &self) {
    _selfInfo = self;
    // Exactly three decimals: 869525 kHz reads 869.525, 915000 reads 915.000.
    _frequency = QString::number(self.radioFreq / 1000) + QLatin1Char('.') +
                 QStringLiteral("%1").arg(self.radioFreq % 1000, 3, 10, QLatin1Char('0'));
    _name = self.name;
    _publicKey = HexUtil::bytesToHex(self.publicKey);
    // The radio reports micro-degrees as integers, while the form holds editable text.
    _latitude = degrees(self.advLat);
    _longitude = degrees(self.advLon);
    _advertLocationPolicy = self.advertLocationPolicy;
    const double bandwidth = self.radioBw / 1000.0;
    // A bandwidth the dropdown does not offer becomes no selection, so bandwidthIndex gives -1
    // instead of pointing at a wrong entry. For example, 250000 Hz becomes 250.0 and is kept only
    // if the list has it.
    _bandwidth = isListedBandwidth(bandwidth) ? std::optional(bandwidth) : std::nullopt;
    _spreadingFactor = self.radioSf;
    _codingRate = self.radioCr;
    _txPower = QString::number(self.txPower);
    // Must follow the frequency, bandwidth, spreading factor and coding rate, because the preset
    // is matched against those four fields.
    recomputePresetName();
    Q_EMIT infoChanged();
    Q_EMIT formChanged();
}

// Fetches the device information and, on firmware that has one, the default scope. Returns null on
// success and the caught exception otherwise, which leaves it to the caller whether to show the
// error.
OwnedTask<std::exception_ptr> SettingsScreenState::getDeviceInfo(RequestGeneration &requests) {
    try {
        const DeviceInfoResponse info =
            co_await call([&] { return requests.latest(context().radio().getDeviceInfo()); });
        const int version = info.firmwareProtocolVersion;
        std::optional<DefaultFloodScopeResponse> scope;
        // Older firmware is not asked at all, and its scope ends up as an empty string further
        // down.
        if (version >= kDefaultScopeVersion)
            scope = co_await call([&] { return requests.latest(context().radio().getDefaultFloodScope()); });
        // No member is written until both replies are in. If the scope request fails, the previous
        // device information and its support flags stay together unchanged.
        _deviceInfo = info;
        // Only the lowest bit counts: 1 and 3 turn repeating on, 0 and 2 leave it off, and so does
        // a reply without the field.
        _clientRepeat = info.clientRepeat && (*info.clientRepeat & 1) != 0;
        // Each feature has its own lowest protocol version. Version 9, for instance, gives the
        // advert location policy and client repeat, but neither path hash mode nor default scope.
        _advertLocationPolicySupported = version >= 6;
        _clientRepeatSupported = version >= 9;
        _pathHashModeSupported = version >= 10;
        _defaultScopeSupported = version >= kDefaultScopeVersion;
        // The mode stays unset when the reply has none, so it cannot be confused with mode 0.
        _pathHashMode = info.pathHashMode ? std::optional<int>(*info.pathHashMode) : std::nullopt;
        _defaultScope = scope ? scope->name : QString();
        _deviceInfoApplied = true;
        Q_EMIT rowsChanged();
        Q_EMIT infoChanged();
        Q_EMIT formChanged();
        co_return nullptr;
    } catch (const std::exception &) {
        co_return std::current_exception();
    }
}

QCoro::Task<std::optional<SettingsScreenState::StoredCounts>>
SettingsScreenState::readStoredCounts(std::shared_ptr<Database> store) {
    StoredCounts counts;
    // Without a store the counts are a valid result of zero. A failed read gives no result
    // instead, which keeps the earlier counts on screen.
    if (!store) co_return counts;
    try {
        const QList<Channel> stored = co_await store->getChannels();
        for (const Channel &channel : stored) {
            // Slots whose name and secret count as empty are left out, so the number is of
            // channels in use, not of stored rows.
            if (!ChannelUtil::isChannelDetailsEmpty(channel.name, channel.secret)) ++counts.channels;
        }
        counts.contacts = int(co_await store->countContacts());
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    co_return counts;
}

// Takes over the task that reload started earlier and waits for whatever remains of it. It comes
// after getDeviceInfo because the count texts are blank until the device information is there.
OwnedTask<void> SettingsScreenState::showStoredCounts(QCoro::Task<std::optional<StoredCounts>> counts) {
    const std::optional<StoredCounts> read = co_await std::move(counts);
    if (!read) co_return;
    _channelCount = read->channels;
    _contactCount = read->contacts;
    Q_EMIT infoChanged();
}

// Refreshes the used and total storage. Without a radio, or when the request fails, the old
// figures stay and no dialog appears.
OwnedTask<void> SettingsScreenState::updateStorage() {
    if (!context().hasRadio()) co_return;
    try {
        const BatteryAndStorageResponse reply = co_await _loads.latest(context().radio().getBatteryAndStorage());
        _storageUsed = reply.storageUsed;
        _storageTotal = reply.storageTotal;
        Q_EMIT infoChanged();
    } catch (const std::exception &) {
        // The card keeps what it showed.
    }
}

// The form.

void SettingsScreenState::setName(const QString &name) {
    const QString kept = name.left(characterEnd(name, kMaxNameCharacters));
    // Comparing with `name` as well matters when the input was cut. Typing a 32nd character gives
    // a `kept` equal to `_name`, yet the signal must still go out so that the input field drops
    // the extra character.
    if (kept == _name && kept == name) return;
    _name = kept;
    Q_EMIT formChanged();
}

// Filters the typed text and also accepts a pasted pair. "45.1, 7.2" loses its space in the
// filter, splits at the comma and fills latitude with 45.1 and longitude with 7.2.
void SettingsScreenState::setLatitude(const QString &text) {
    const QString kept = filtered(text, [](QChar c) { return isDigit(c) || c == u'.' || c == u',' || c == u'-'; });
    if (kept.contains(QLatin1Char(','))) {
        // A pasted "latitude,longitude": the first and the last part, when both read.
        const QStringList parts = kept.split(QLatin1Char(','));
        const QString first = parts.first();
        const QString last = parts.last();
        if (DecimalUtil::floorScaled(first, 6) && DecimalUtil::floorScaled(last, 6)) {
            _latitude = first;
            _longitude = last;
            Q_EMIT formChanged();
            tasks().start([]() -> OwnedTask<void> {
                co_await DialogUtil::showInfoMessage(R::strings().latitude_and_longitude_have_been_updated());
            });
            return;
        }
    }
    // Reached for plain input, and also for text with a comma whose parts do not both read; that
    // text stays in the field for the user to correct.
    _latitude = kept;
    Q_EMIT formChanged();
}

void SettingsScreenState::setLongitude(const QString &text) {
    _longitude = filtered(text, [](QChar c) { return isDigit(c) || c == u'.' || c == u'-'; });
    Q_EMIT formChanged();
}

void SettingsScreenState::setFrequency(const QString &text) {
    _frequency = filtered(text, [](QChar c) { return isDigit(c) || c == u'.'; });
    Q_EMIT formChanged();
}

// Position of the chosen bandwidth in the dropdown, or -1 when none is chosen or the value is not
// in the list.
int SettingsScreenState::bandwidthIndex() const {
    if (!_bandwidth) return -1;
    const auto &bandwidths = Constants::loraSettings.bandwidths;
    for (size_t i = 0; i < bandwidths.size(); ++i) {
        if (bandwidths[i] == *_bandwidth) return int(i);
    }
    return -1;
}

void SettingsScreenState::setBandwidthIndex(int index) {
    const auto &bandwidths = Constants::loraSettings.bandwidths;
    // An index of -1, which bandwidthIndex uses for no selection, is ignored here and leaves the
    // chosen bandwidth alone.
    if (index < 0 || size_t(index) >= bandwidths.size()) return;
    _bandwidth = bandwidths[size_t(index)];
    Q_EMIT formChanged();
}

void SettingsScreenState::setSpreadingFactor(int value) {
    // Values outside 5 to 12 are dropped without a signal, so the earlier choice stands. The
    // coding rate and path hash mode setters treat their own ranges the same way.
    if (value < 5 || value > 12) return;
    _spreadingFactor = value;
    Q_EMIT formChanged();
}

void SettingsScreenState::setCodingRate(int value) {
    if (value < 5 || value > 8) return;
    _codingRate = value;
    Q_EMIT formChanged();
}

void SettingsScreenState::setTxPower(const QString &text) {
    _txPower = text;
    Q_EMIT formChanged();
}

void SettingsScreenState::setPathHashMode(int mode) {
    if (mode < 0 || mode > 2) return;
    _pathHashMode = mode;
    Q_EMIT formChanged();
}

void SettingsScreenState::setDefaultScope(const QString &scope) {
    _defaultScope = scope;
    Q_EMIT formChanged();
}

void SettingsScreenState::setClientRepeat(bool enabled) {
    _clientRepeat = enabled;
    Q_EMIT formChanged();
}

void SettingsScreenState::setAdvertLocationPolicy(int policy) {
    _advertLocationPolicy = policy;
    Q_EMIT formChanged();
}

// A snapshot of the fields as they stand. Coordinates, frequency and power are still raw text and
// may not read as numbers; the two support flags tell the receiver which optional settings the
// firmware knows.
RadioSettingsForm SettingsScreenState::form() const {
    return {.name = _name,
            .latitude = _latitude,
            .longitude = _longitude,
            .frequency = _frequency,
            .bandwidth = _bandwidth,
            .spreadingFactor = _spreadingFactor,
            .codingRate = _codingRate,
            .txPower = _txPower,
            .advertLocationPolicy = _advertLocationPolicy,
            .clientRepeat = _clientRepeat,
            .pathHashMode = _pathHashMode,
            .defaultScope = _defaultScope,
            .pathHashModeSupported = _pathHashModeSupported,
            .defaultScopeSupported = _defaultScopeSupported};
}

// Looks up the preset titles that fit the current form fields. It emits formChanged itself, so
// callers that changed other form fields just before have those announced as well.
void SettingsScreenState::recomputePresetName() {
    _presetName = RadioPresets::titlesOf(
        RadioPresets::matchingByText(_presets, _frequency, {std::nullopt, _bandwidth, _spreadingFactor, _codingRate}));
    Q_EMIT formChanged();
}

// Texts.

QString SettingsScreenState::shownName() const { return _name.isEmpty() ? QStringLiteral("???") : _name; }

// Shows a placeholder until the radio's own information has arrived for the first time.
QString SettingsScreenState::shortPublicKey() const {
    return _selfInfo ? ContactUtil::formatPublicKeyShort(_selfInfo->publicKey) : QStringLiteral("<...>");
}

// Labels follow the order of the bandwidth list, which is what makes bandwidthIndex and
// setBandwidthIndex refer to the same entries.
QStringList SettingsScreenState::bandwidthLabels() const {
    QStringList labels;
    for (const double bandwidth : Constants::loraSettings.bandwidths)
        labels.append(R::strings().x_khz(bandwidth));
    return labels;
}

QString SettingsScreenState::channelsText() const {
    // The maximum comes from the device information, so nothing is shown before it arrives. After
    // that, 3 channels in use out of 40 read as 3/40.
    if (!_deviceInfo) return {};
    return R::strings().channels() + QStringLiteral(": ") + QString::number(_channelCount) + QLatin1Char('/') +
           QString::number(_deviceInfo->maxChannels);
}

QString SettingsScreenState::contactsText() const {
    if (!_deviceInfo) return {};
    return R::strings().contacts() + QStringLiteral(": ") + QString::number(_contactCount) + QLatin1Char('/') +
           QString::number(_deviceInfo->maxContacts);
}

// Needs both figures and a total other than zero, which is what protects the divisions in
// storageText and storageFraction. A used amount of 0 is still shown.
bool SettingsScreenState::storageShown() const { return _storageUsed && _storageTotal && *_storageTotal != 0; }

QString SettingsScreenState::storageText() const {
    if (!storageShown()) return {};
    // Rounded down, as the card's bar is filled.
    const uint64_t percent = uint64_t(*_storageUsed) * 100 / *_storageTotal;
    return R::strings().storage_usage_info(QString::number(percent) + QLatin1Char('%'),
                                           QString::number(*_storageUsed) + QStringLiteral("kb"),
                                           QString::number(*_storageTotal) + QStringLiteral("kb"));
}

double SettingsScreenState::storageFraction() const {
    return storageShown() ? double(*_storageUsed) / double(*_storageTotal) : 0;
}

QStringList SettingsScreenState::deviceLines() const {
    if (!_deviceInfo) return {};
    const AppLocalizations &strings = R::strings();
    QStringList lines = {strings.device_model() + QStringLiteral(": ") + _deviceInfo->manufacturerModel,
                         strings.firmware_date() + QStringLiteral(": ") + _deviceInfo->firmwareBuildDate};
    // The version line is left out when the device did not report one.
    if (_deviceInfo->firmwareVersion)
        lines.append(strings.firmware_version() + QStringLiteral(": ") + *_deviceInfo->firmwareVersion);
    // The connection is asked for its description only while there is one.
    if (ConnectionManager::isConnected())
        lines.append(QStringLiteral("Connected via ") + ConnectionManager::connection().getConnectionTypeDescription());
    return lines;
}

// Steps through auto, light, dark and back to auto. Any unknown stored value also leads to auto,
// so the cycle cannot get stuck.
QString SettingsScreenState::nextTheme(const QString &theme) {
    if (theme == QLatin1String("auto")) return QStringLiteral("light");
    if (theme == QLatin1String("light")) return QStringLiteral("dark");
    return QStringLiteral("auto");
}

QString SettingsScreenState::themeLabel() const {
    if (_theme == QLatin1String("light")) return R::strings().light_theme();
    if (_theme == QLatin1String("dark")) return R::strings().dark_theme();
    return R::strings().auto_theme();
}

// A tag that is missing or not among the supported locales gets the automatic label; otherwise the
// matched locale's own tag is shown, not the stored string.
QString SettingsScreenState::languageLabelOf(const std::optional<QString> &languageTag) {
    if (languageTag) {
        if (const std::optional<AppLocale> locale = LocaleRule::supportedLocaleWithTag(*languageTag))
            return locale->toLanguageTag();
    }
    return R::strings().auto_language();
}

QString SettingsScreenState::languageLabel() const { return languageLabelOf(_language); }

// Builds the rows in display order, each paired with whether its screen is available; unavailable
// ones are dropped. A new row needs a matching key in openItem, otherwise tapping it does nothing.
QVariantList SettingsScreenState::otherSettingsItems() const {
    const AppLocalizations &s = R::strings();
    const std::pair<bool, QVariantMap> items[] = {
        {Navigator::hasScreen<ManageIdentityKeyScreen>(),
         item(QStringLiteral("manage_identity_key"), s.manage_identity_key(), QStringLiteral("key"))},
        {true, item(QStringLiteral("bluetooth_settings"), s.bluetooth_settings(), QStringLiteral("bluetooth"))},
        {Navigator::hasScreen<ContactSettingsScreen>(),
         item(QStringLiteral("contact_settings"), s.contact_settings(), QStringLiteral("person"))},
        {Navigator::hasScreen<MessageSettingsScreen>(),
         item(QStringLiteral("message_settings"), s.message_settings(), QStringLiteral("send"))},
        {Navigator::hasScreen<NotificationSettingsScreen>(),
         item(QStringLiteral("notification_settings"), s.notification_settings(), QStringLiteral("notifications"))},
        {Navigator::hasScreen<PositionSettingsScreen>(),
         item(QStringLiteral("position_settings"), s.position_settings(), QStringLiteral("location_on"))},
        {Navigator::hasScreen<TelemetrySettingsScreen>(),
         item(QStringLiteral("telemetry_settings"), s.telemetry_settings(), QStringLiteral("show_chart"))},
        {Navigator::hasScreen<ExperimentalSettingsScreen>(),
         item(QStringLiteral("experimental_settings"), s.experimental_settings(),
              QStringLiteral("local_fire_department"))},
        {Navigator::hasScreen<WifiSettingsScreen>(),
         item(QStringLiteral("wifi_settings"), s.wifi_settings(), QStringLiteral("wifi"))},
        {true, item(QStringLiteral("theme"), s.theme(), QStringLiteral("palette"), themeLabel())},
        {Navigator::hasScreen<LanguageSelectorScreen>(),
         item(QStringLiteral("language"), s.language(), QStringLiteral("language"), languageLabel())},
    };
    QVariantList shown;
    for (const auto &[exists, entry] : items) {
        if (exists) shown.append(entry);
    }
    return shown;
}

QVariantList SettingsScreenState::extraToolsItems() const {
    const AppLocalizations &s = R::strings();
    const std::pair<bool, QVariantMap> items[] = {
        {Navigator::hasScreen<ImportConfigurationScreen>(),
         item(QStringLiteral("import_config"), s.import_config(), QStringLiteral("upload_file"))},
        {Navigator::hasScreen<ExportConfigurationScreen>(),
         item(QStringLiteral("export_config"), s.export_config(), QStringLiteral("save"))},
        {true, item(QStringLiteral("export_app_database"), s.export_app_database(), QStringLiteral("download"))},
        {Navigator::hasScreen<PurgeDataScreen>(),
         item(QStringLiteral("purge_data"), s.purge_data(), QStringLiteral("delete"))},
        {true, item(QStringLiteral("bug_reporting"), s.bug_reporting(), QStringLiteral("bug_report"))},
        {Navigator::hasScreen<DebugLogsScreen>(),
         item(QStringLiteral("debug_logs"), s.debug_logs(), QStringLiteral("list"))},
        {Navigator::hasScreen<LocalCommandLineScreen>(),
         item(QStringLiteral("command_line"), s.command_line(), QStringLiteral("terminal"))},
        {Navigator::hasScreen<FactoryResetScreen>(),
         item(QStringLiteral("factory_reset"), s.factory_reset(), QStringLiteral("phonelink_erase"))},
        {true, item(QStringLiteral("reboot"), s.reboot(), QStringLiteral("refresh"))},
    };
    QVariantList shown;
    for (const auto &[exists, entry] : items) {
        if (exists) shown.append(entry);
    }
    return shown;
}

// Items and small actions.

void SettingsScreenState::openItem(const QString &key) {
    // Built once on first use and shared by every instance, so the actions receive the state as a
    // parameter. Capturing `this` would tie the table to the first screen opened.
    static const QHash<QString, std::function<void(SettingsScreenState &)>> actions = {
        {QStringLiteral("manage_identity_key"), [](auto &) { openDeclared<ManageIdentityKeyScreen>(); }},
        {QStringLiteral("bluetooth_settings"),
         [](auto &) { Navigator::instance().open<BluetoothSettingsScreenState>({}); }},
        {QStringLiteral("contact_settings"), [](auto &) { openDeclared<ContactSettingsScreen>(); }},
        {QStringLiteral("message_settings"), [](auto &) { openDeclared<MessageSettingsScreen>(); }},
        {QStringLiteral("notification_settings"), [](auto &) { openDeclared<NotificationSettingsScreen>(); }},
        {QStringLiteral("position_settings"), [](auto &) { openDeclared<PositionSettingsScreen>(); }},
        {QStringLiteral("telemetry_settings"), [](auto &) { openDeclared<TelemetrySettingsScreen>(); }},
        {QStringLiteral("experimental_settings"), [](auto &) { openDeclared<ExperimentalSettingsScreen>(); }},
        {QStringLiteral("wifi_settings"), [](auto &) { openDeclared<WifiSettingsScreen>(); }},
        {QStringLiteral("theme"),
         [](SettingsScreenState &state) {
             // Only the preference is written. `_theme` and the row text follow through the change
             // handler connected in the constructor.
             state.tasks().start(
                 [next = nextTheme(state._theme)]() -> OwnedTask<void> { co_await Preferences::appTheme().set(next); });
         }},
        {QStringLiteral("language"),
         [](auto &) {
             // The callback captures nothing from this screen, so it stays valid even if the
             // screen is gone. No tag means automatic, stored by clearing the preference.
             Navigator::instance().open<LanguageSelectorScreen>({.onSelected = [](std::optional<QString> tag) {
                 if (tag) {
                     Preferences::appLanguage().set(*tag);
                 } else {
                     Preferences::appLanguage().clear();
                 }
             }});
         }},
        {QStringLiteral("import_config"), [](SettingsScreenState &state) { state.start(state.openImport()); }},
        {QStringLiteral("export_config"), [](auto &) { openDeclared<ExportConfigurationScreen>(); }},
        {QStringLiteral("export_app_database"),
         [](SettingsScreenState &state) { state.start(state.exportDatabase()); }},
        {QStringLiteral("purge_data"), [](auto &) { openDeclared<PurgeDataScreen>(); }},
        {QStringLiteral("bug_reporting"),
         [](auto &) { Navigator::instance().open<BugReportingSettingsScreenState>({}); }},
        {QStringLiteral("debug_logs"), [](auto &) { openDeclared<DebugLogsScreen>(); }},
        {QStringLiteral("command_line"), [](auto &) { openDeclared<LocalCommandLineScreen>(); }},
        {QStringLiteral("factory_reset"), [](SettingsScreenState &state) { state.start(state.runFactoryReset()); }},
        {QStringLiteral("reboot"), [](SettingsScreenState &state) { state.reboot(); }},
    };
    const auto action = actions.constFind(key);
    // An unknown key is ignored.
    if (action != actions.constEnd()) (*action)(*this);
}

// Reloads once the import screen has returned, whatever its outcome, because an import may have
// changed the settings shown here.
OwnedTask<void> SettingsScreenState::openImport() {
    co_await Navigator::instance().open<ImportConfigurationScreen>({});
    co_await reload();
}

// Takes its arguments by value because the bullet marks are added in place. The lines are joined
// with a blank line between them.
void SettingsScreenState::showInfoDialog(QString title, QStringList bullets) {
    for (QString &line : bullets)
        line.prepend(QStringLiteral("• "));
    // The captured title and message live in the lambda object, not in the coroutine frame, so the
    // lambda is passed uncalled. Calling a temporary here would leave the coroutine with dangling
    // captures after its first suspension.
    tasks().start([title = std::move(title), message = bullets.join(QStringLiteral("\n\n"))]() -> OwnedTask<void> {
        co_await DialogUtil::showInfoDialog(title, message);
    });
}

void SettingsScreenState::showAdvertLocationInfo() {
    tasks().start([]() -> OwnedTask<void> {
        co_await DialogUtil::showInfoDialog(
            R::strings().share_position_in_advert_not_question(),
            R::strings().when_enabled_your_exact_latitude_and_longitude_will_be_broadcast_publicly());
    });
}

void SettingsScreenState::showPathHashInfo() {
    const AppLocalizations &s = R::strings();
    showInfoDialog(s.path_hash_size(),
                   {s.trellune_firmware_x_supports_multibyte_path_hashes(QStringLiteral("v1.14.0+")),
                    s.this_allows_longer_repeater_ids_per_hop_but_reduces_the_maximum_allowed_hops(),
                    s.nodes_running_older_firmware_only_support_1_byte_path_hashes(),
                    s.all_repeaters_and_companion_devices_in_the_path_must_be_updated_to_use_this_feature()});
}

// One button with two roles: with a scope set it clears it, and with none it explains what the
// scope does.
void SettingsScreenState::defaultScopeButton() {
    if (!_defaultScope.isEmpty()) return setDefaultScope(QString());
    const AppLocalizations &s = R::strings();
    showInfoDialog(s.default_region_scope(), {s.flood_packets_will_be_scoped_to_the_provided_region(),
                                              s.only_repeaters_allowing_region_will_forward_scoped_packets(),
                                              s.leave_this_field_blank_for_flood_packets_to_remain_unscoped()});
}

void SettingsScreenState::showAvatarHint() {
    tasks().start([]() -> OwnedTask<void> {
        co_await DialogUtil::showInfoMessage(R::strings().your_user_icon_colour_is_generated_from_your_name());
    });
}

void SettingsScreenState::selectRegionScope() { tasks().start(runSelectRegionScope()); }

OwnedTask<void> SettingsScreenState::runSelectRegionScope() {
    // An empty scope is asked for as "#", as the selector knows no region by that name.
    const std::optional<RegionChoice> choice =
        co_await Navigator::instance().open<RegionSelectorScreen>({.scopeName = withScopeMark(_defaultScope)});
    // No choice at all leaves the scope as it was, whereas a choice without a region clears it.
    if (!choice) co_return;
    QString name = choice->region ? choice->region->name : QString();
    // Strips the mark that withScopeMark added, as the form holds the bare name: "alps" goes out
    // as "#alps" and comes back as "alps".
    setDefaultScope(name.remove(QLatin1Char('#')));
}

void SettingsScreenState::chooseRadioPreset() { tasks().start(choosePreset()); }

OwnedTask<void> SettingsScreenState::choosePreset() {
    const std::optional<SuggestedRadioSetting> chosen =
        co_await Navigator::instance().open<SuggestedRadioSettingsSelectorBottomSheetState>({});
    if (chosen) applyPreset(*chosen);
}

// Copies a preset into the form only; nothing is sent to the radio here, which is why the closing
// message tells the user to save.
void SettingsScreenState::applyPreset(const SuggestedRadioSetting &preset) {
    const RadioPresets::Check check = RadioPresets::check(preset);
    // The check comes before any field is touched, so a refused preset shows its reason and leaves
    // the form entirely unchanged.
    if (check != RadioPresets::Check::ok) {
        tasks().start([message = RadioPresets::refusalText(check)]() -> OwnedTask<void> {
            co_await DialogUtil::showErrorMessage(message);
        });
        return;
    }
    // A preset without a path hash mode keeps the one already chosen.
    if (const std::optional<int> mode = RadioPresets::pathHashModeOf(preset)) _pathHashMode = mode;
    const RadioPresets::Values values = RadioPresets::valuesOf(preset);
    // The preset's own text: "869.5250" stays as written.
    _frequency = preset.frequency;
    _bandwidth = values.bandwidth;
    _spreadingFactor = values.spreadingFactor;
    _codingRate = values.codingRate;
    // Matches against the new values, so it has to come last; its formChanged also announces the
    // fields set above.
    recomputePresetName();
    tasks().start([]() -> OwnedTask<void> {
        co_await DialogUtil::showInfoMessage(
            R::strings().please_click_the_check_mark_to_save_the_selected_radio_settings(), std::nullopt,
            std::chrono::seconds(5));
    });
}

void SettingsScreenState::choosePosition() { tasks().start(runChoosePosition()); }

// Lets the user pick a point on the map and writes it into the form. Cancelling leaves both
// coordinate texts untouched.
OwnedTask<void> SettingsScreenState::runChoosePosition() {
    // Both fields read and neither is 0: the selector starts there.
    const std::optional<double> latitude = degreesOf(_latitude);
    const std::optional<double> longitude = degreesOf(_longitude);
    std::optional<QGeoCoordinate> initial;
    // With no usable pair the selector is opened without a starting position.
    if (latitude && longitude && *latitude != 0 && *longitude != 0) initial = QGeoCoordinate(*latitude, *longitude);
    const std::optional<QGeoCoordinate> picked =
        co_await Navigator::instance().open<PositionSelectorScreenState>({.position = initial});
    if (!picked) co_return;
    // Six decimals match the radio's micro-degree resolution: 45.1 is written as "45.100000".
    _latitude = QString::number(picked->latitude(), 'f', 6);
    _longitude = QString::number(picked->longitude(), 'f', 6);
    Q_EMIT formChanged();
}

// Shares the name and key the radio last reported, so a name edited but not yet saved does not end
// up in the code. Does nothing until that information has arrived.
void SettingsScreenState::shareViaQrCode() {
    if (!_selfInfo) return;
    Navigator::instance().open<ShareContactScreenState>(
        {.type = 1, .name = _selfInfo->name, .publicKey = _selfInfo->publicKey});
}

void SettingsScreenState::copyPublicKey() {
    // The key is copied into the lambda, so a reload that replaces `_publicKey` meanwhile does not
    // affect the copy in progress.
    tasks().start([key = _publicKey]() -> OwnedTask<void> { co_await ClipboardUtil::copy(key); });
}

void SettingsScreenState::viewTelemetry() {
    // The screen is addressed by the radio's own public key, which is not known before the first
    // self information reply.
    if (!_selfInfo) return;
    Navigator::instance().open<ContactTelemetryScreenState>({.publicKey = _selfInfo->publicKey, .isSelf = true});
}
