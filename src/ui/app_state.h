#pragma once

#include "generated/i18n/app_locale.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BackMouseButtonFilter;
class SystemAppearance;

// The state of the root view: the theme and language it was started with,
// following their preferences while the program runs. It sets the brightness
// of the Theme and the catalogue of R::strings.
class AppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appTheme READ appTheme NOTIFY appThemeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
public:
    explicit AppState(QObject *parent = nullptr);
    ~AppState() override;

    // Copies the root view's inputs and subscribes to the two preferences.
    // `appLanguage` is a language tag or null.
    Q_INVOKABLE void open(const QString &appTheme, const QVariant &appLanguage);
    // Cancels the subscriptions.
    void close();

    QString appTheme() const { return _appTheme; }
    std::optional<QString> appLanguage() const { return _appLanguage; }
    // Light for "light", dark for "dark", else the desktop's brightness.
    bool isDark() const;
    // The locale the catalogue shows.
    AppLocale locale() const { return _locale; }

    // The desktop's locale; tests replace it (nullopt restores the platform's).
    static AppLocale systemLocale();
    static void setSystemLocaleForTesting(std::optional<AppLocale> locale);

Q_SIGNALS:
    void appThemeChanged();
    void darkChanged();

private:
    void onAppThemeChanged(const std::optional<QString> &value);
    void onAppLanguageChanged(const std::optional<QString> &value);
    void applyBrightness();
    void applyLocale();

    QString _appTheme = QStringLiteral("auto");
    std::optional<QString> _appLanguage;
    // The locale last switched to; none before the first switch.
    std::optional<AppLocale> _switchedLocale;
    AppLocale _locale;
    bool _dark = false;
    SystemAppearance *_systemAppearance;
    BackMouseButtonFilter *_backButton = nullptr;
    QList<QMetaObject::Connection> _subscriptions;
};
