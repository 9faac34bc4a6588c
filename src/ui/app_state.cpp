/*
 * Holds the theme and language in force and passes them on to Theme, the R strings and Qt's own
 * translations. open() takes the starting values and subscribes to both preferences; later changes
 * arrive in the two handlers, which store the value and then apply it. The system's appearance is
 * watched from the constructor on, outside the subscriptions that close() ends. Reopening is
 * allowed, as open() closes first.
 */
#include "ui/app_state.h"

#include "generated/i18n/locale_rule.h"
#include "generated/i18n/lookup_app_localizations.h"
#include "preferences.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "ui/back_mouse_button_filter.h"
#include "ui/qt_translations.h"
#include "ui/system_appearance.h"
#include "ui/theme.h"
#include "utils/app_logger.h"

#include <QLocale>

namespace {
// Shared by all instances; while set, it stands in for the system's locale.
std::optional<AppLocale> systemLocaleOverride;
}

AppState::AppState(QObject *parent) : QObject(parent), _systemAppearance(new SystemAppearance(this)) {
    connect(_systemAppearance, &SystemAppearance::darkChanged, this, &AppState::applyBrightness);
}

AppState::~AppState() { close(); }

AppLocale AppState::systemLocale() {
    return systemLocaleOverride ? *systemLocaleOverride : AppLocale::fromQLocale(QLocale::system());
}

void AppState::setSystemLocaleForTesting(std::optional<AppLocale> locale) { systemLocaleOverride = std::move(locale); }

void AppState::open(const QString &appTheme, const QVariant &appLanguage) {
    // Without this a second open() would subscribe twice and leave the old mouse button filter in
    // place.
    close();
    _appTheme = appTheme;
    _appLanguage = appLanguage.isNull() ? std::nullopt : std::optional(appLanguage.toString());
    _subscriptions.append(connect(&Preferences::appTheme(), &StringPreference::changed, this,
                                  [this](std::optional<QString> value) { onAppThemeChanged(value); }));
    _subscriptions.append(connect(&Preferences::appLanguage(), &StringPreference::changed, this,
                                  [this](std::optional<QString> value) { onAppLanguageChanged(value); }));
    _backButton = new BackMouseButtonFilter(this);
    Q_EMIT appThemeChanged();
    applyBrightness();
    applyLocale();
}

void AppState::close() {
    for (const auto &subscription : std::as_const(_subscriptions))
        disconnect(subscription);
    _subscriptions.clear();
    delete std::exchange(_backButton, nullptr);
}

bool AppState::isDark() const {
    if (_appTheme == QLatin1String("light")) return false;
    if (_appTheme == QLatin1String("dark")) return true;
    return _systemAppearance->isDark();
}

void AppState::onAppThemeChanged(const std::optional<QString> &value) {
    // Clearing the setting keeps the theme shown until the next start.
    if (!value) return;
    _appTheme = *value;
    Q_EMIT appThemeChanged();
    applyBrightness();
}

void AppState::onAppLanguageChanged(const std::optional<QString> &value) {
    _appLanguage = value;
    // An unsupported tag is treated like no value: both take the system's locale.
    const std::optional<AppLocale> named = value ? LocaleRule::supportedLocaleWithTag(*value) : std::nullopt;
    if (named) {
        AppLogger::logDebug(QStringLiteral("switching locale: appLanguage=") + *value);
        _switchedLocale = named;
    } else {
        const AppLocale system = systemLocale();
        AppLogger::logDebug(QStringLiteral("switching locale: deviceLocale=") + system.toString());
        _switchedLocale = system;
    }
    applyLocale();
}

void AppState::applyBrightness() {
    const bool dark = isDark();
    // Set even when nothing changed, so that Theme is right after the first open(). The signal
    // below is only for real changes: going from "dark" to a theme that follows a dark desktop
    // emits none.
    Theme::instance()->setDark(dark);
    if (dark == _dark) return;
    _dark = dark;
    Q_EMIT darkChanged();
}

void AppState::applyLocale() {
    const AppLocale resolved = LocaleRule::resolve(_appLanguage, _switchedLocale ? *_switchedLocale : systemLocale());
    // The strings are compared too, because _locale can already match while R still holds those of
    // another locale.
    if (resolved == _locale && R::strings().localeName() == resolved.toString()) return;
    _locale = resolved;
    R::setStrings(lookupAppLocalizations(resolved));
    QtTranslations::install(resolved);
}
