#pragma once

#include "navigation/screen_registry.h"
#include "objects/suggested_radio_setting.h"
#include "packets/device_info_response.h"
#include "packets/self_info_response.h"
#include "screens/settings/radio_settings_save.h"
#include "screens/settings/settings_screen.h"
#include "ui/screen_state.h"
#include "utils/request_generation.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

class Database;

// The connected radio's settings as one form (name, position, radio
// parameters, network settings) saved with one action, the links to every
// other settings screen and tool, and the radio's device information with
// its usage. The form loads in stages (reload): suggested presets, self
// information, device information (which gates the optional rows), counts,
// storage. The rows the device information gates show until it is applied;
// a save before then reads it first, so that nothing the form never loaded
// is written. The form holds only what its controls show: a radio bandwidth
// the dropdown does not offer leaves the bandwidth unset.
class SettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString publicKey READ publicKey NOTIFY formChanged)
    Q_PROPERTY(QString latitude READ latitude WRITE setLatitude NOTIFY formChanged)
    Q_PROPERTY(QString longitude READ longitude WRITE setLongitude NOTIFY formChanged)
    Q_PROPERTY(QString presetName READ presetName NOTIFY formChanged)
    Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY formChanged)
    // Index into bandwidthLabels, -1 for none.
    Q_PROPERTY(int bandwidthIndex READ bandwidthIndex WRITE setBandwidthIndex NOTIFY formChanged)
    // -1 for none.
    Q_PROPERTY(int spreadingFactor READ spreadingFactor WRITE setSpreadingFactor NOTIFY formChanged)
    Q_PROPERTY(int codingRate READ codingRate WRITE setCodingRate NOTIFY formChanged)
    Q_PROPERTY(QString txPower READ txPower WRITE setTxPower NOTIFY formChanged)
    Q_PROPERTY(int pathHashMode READ pathHashMode WRITE setPathHashMode NOTIFY formChanged)
    Q_PROPERTY(QString defaultScope READ defaultScope NOTIFY formChanged)
    Q_PROPERTY(bool advertLocationShared READ advertLocationShared NOTIFY formChanged)
    Q_PROPERTY(bool clientRepeat READ clientRepeat NOTIFY formChanged)
    // The rows the device information gates.
    Q_PROPERTY(bool advertLocationPolicySupported READ advertLocationPolicySupported NOTIFY rowsChanged)
    Q_PROPERTY(bool clientRepeatSupported READ clientRepeatSupported NOTIFY rowsChanged)
    Q_PROPERTY(bool pathHashModeSupported READ pathHashModeSupported NOTIFY rowsChanged)
    Q_PROPERTY(bool defaultScopeSupported READ defaultScopeSupported NOTIFY rowsChanged)
    Q_PROPERTY(bool selfInfoLoaded READ selfInfoLoaded NOTIFY infoChanged)
    Q_PROPERTY(bool deviceInfoLoaded READ deviceInfoLoaded NOTIFY infoChanged)
    // Under the avatar: the name ("???" for none) and the short key ("<...>" before it is known).
    Q_PROPERTY(QString shownName READ shownName NOTIFY formChanged)
    Q_PROPERTY(QString shortPublicKey READ shortPublicKey NOTIFY infoChanged)
    Q_PROPERTY(QStringList bandwidthLabels READ bandwidthLabels NOTIFY textsChanged)
    // "Channels: 3/40" and "Contacts: 120/350".
    Q_PROPERTY(QString channelsText READ channelsText NOTIFY infoChanged)
    Q_PROPERTY(QString contactsText READ contactsText NOTIFY infoChanged)
    Q_PROPERTY(bool storageShown READ storageShown NOTIFY infoChanged)
    Q_PROPERTY(QString storageText READ storageText NOTIFY infoChanged)
    Q_PROPERTY(double storageFraction READ storageFraction NOTIFY infoChanged)
    // The device information's lines, each empty when not shown.
    Q_PROPERTY(QStringList deviceLines READ deviceLines NOTIFY infoChanged)
    Q_PROPERTY(QString themeLabel READ themeLabel NOTIFY appearanceChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY appearanceChanged)
    // The items under "Other Settings" and "Extra Tools" whose screens exist:
    // one map each with "key", "title", "icon" and "value" (the theme's and
    // language's labels).
    Q_PROPERTY(QVariantList otherSettingsItems READ otherSettingsItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList extraToolsItems READ extraToolsItems NOTIFY itemsChanged)
public:
    using Screen = SettingsScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // Starts the first load.
    explicit SettingsScreenState(Args args, QObject *parent = nullptr);
    ~SettingsScreenState() override;

    // The loading steps, one after the other.
    OwnedTask<void> reload();

    Q_INVOKABLE void save();
    Q_INVOKABLE void toggleClientRepeat();
    Q_INVOKABLE void toggleAdvertLocationPolicy();
    Q_INVOKABLE void showRepeatInfo();
    Q_INVOKABLE void showAdvertLocationInfo();
    Q_INVOKABLE void showPathHashInfo();
    // The default scope's end button: clears a scope, or explains the field.
    Q_INVOKABLE void defaultScopeButton();
    Q_INVOKABLE void selectRegionScope();
    Q_INVOKABLE void chooseRadioPreset();
    Q_INVOKABLE void choosePosition();
    Q_INVOKABLE void showAvatarHint();
    Q_INVOKABLE void clearPosition();
    Q_INVOKABLE void shareViaQrCode();
    Q_INVOKABLE void copyPublicKey();
    Q_INVOKABLE void viewTelemetry();
    Q_INVOKABLE void reboot();
    // Runs the item of otherSettingsItems or extraToolsItems with `key`.
    Q_INVOKABLE void openItem(const QString &key);

    QString name() const { return _name; }
    // Keeps the first 31 user-perceived characters.
    void setName(const QString &name);
    QString publicKey() const { return _publicKey; }
    QString latitude() const { return _latitude; }
    // Keeps digits, ".", "," and "-"; a pasted "latitude,longitude" fills both fields.
    void setLatitude(const QString &text);
    QString longitude() const { return _longitude; }
    // Keeps digits, "." and "-".
    void setLongitude(const QString &text);
    QString presetName() const { return _presetName; }
    QString frequency() const { return _frequency; }
    // Keeps digits and ".".
    void setFrequency(const QString &text);
    int bandwidthIndex() const;
    void setBandwidthIndex(int index);
    int spreadingFactor() const { return _spreadingFactor.value_or(-1); }
    void setSpreadingFactor(int value);
    int codingRate() const { return _codingRate.value_or(-1); }
    void setCodingRate(int value);
    QString txPower() const { return _txPower; }
    void setTxPower(const QString &text);
    int pathHashMode() const { return _pathHashMode.value_or(-1); }
    void setPathHashMode(int mode);
    QString defaultScope() const { return _defaultScope; }
    bool advertLocationShared() const { return _advertLocationPolicy == 1; }
    bool clientRepeat() const { return _clientRepeat; }
    bool advertLocationPolicySupported() const { return _advertLocationPolicySupported; }
    bool clientRepeatSupported() const { return _clientRepeatSupported; }
    bool pathHashModeSupported() const { return _pathHashModeSupported; }
    bool defaultScopeSupported() const { return _defaultScopeSupported; }
    bool selfInfoLoaded() const { return _selfInfo.has_value(); }
    bool deviceInfoLoaded() const { return _deviceInfo.has_value(); }
    QString shownName() const;
    QString shortPublicKey() const;
    QStringList bandwidthLabels() const;
    QString channelsText() const;
    QString contactsText() const;
    bool storageShown() const;
    QString storageText() const;
    double storageFraction() const;
    QStringList deviceLines() const;
    QString themeLabel() const;
    QString languageLabel() const;
    QVariantList otherSettingsItems() const;
    QVariantList extraToolsItems() const;

    // The form as a save reads it.
    RadioSettingsForm form() const;
    // Sets the form's fields from the probe's or a test's "field=value" texts.
    void setDefaultScope(const QString &scope);
    void setClientRepeat(bool enabled);
    void setAdvertLocationPolicy(int policy);
    int advertLocationPolicy() const { return _advertLocationPolicy; }
    int channelCount() const { return _channelCount; }
    int contactCount() const { return _contactCount; }

    // The theme after `theme` in the item's cycle: auto, light, dark, auto.
    static QString nextTheme(const QString &theme);
    // The item's label of a stored language tag: the tag of a supported
    // locale, else "Auto".
    static QString languageLabelOf(const std::optional<QString> &languageTag);

Q_SIGNALS:
    void formChanged();
    void rowsChanged();
    void infoChanged();
    void textsChanged();
    void appearanceChanged();
    void itemsChanged();

private:
    void loadSuggestedRadioSettings();
    // The reads of the form, each request made through `requests`.
    OwnedTask<void> getSelfInfo(RequestGeneration &requests);
    // Applies the device information (and the default scope from version
    // 11); the failure, or none.
    OwnedTask<std::exception_ptr> getDeviceInfo(RequestGeneration &requests);
    // The store's channel and contact counts; none when the store fails.
    struct StoredCounts {
        int channels = 0;
        int contacts = 0;
    };
    static QCoro::Task<std::optional<StoredCounts>> readStoredCounts(std::shared_ptr<Database> store);
    OwnedTask<void> showStoredCounts(QCoro::Task<std::optional<StoredCounts>> counts);
    OwnedTask<void> updateStorage();
    void loadAppThemeAndLanguage();
    OwnedTask<void> runSave();
    // Sends one command of a save.
    OwnedTask<void> send(RadioSettingsSave::Step step, const RadioSettingsSave::Values &values);
    OwnedTask<void> askClientRepeat();
    OwnedTask<void> sendAdvertLocationPolicy(int policy);
    OwnedTask<void> runClearPosition();
    OwnedTask<void> runReboot();
    OwnedTask<void> runFactoryReset();
    OwnedTask<void> exportDatabase();
    OwnedTask<void> choosePreset();
    OwnedTask<void> runChoosePosition();
    OwnedTask<void> runSelectRegionScope();
    OwnedTask<void> openImport();
    void applySelfInfo(const SelfInfoResponse &self);
    void applyPreset(const SuggestedRadioSetting &preset);
    void recomputePresetName();
    void showInfoDialog(QString title, QStringList bullets);

    std::optional<SelfInfoResponse> _selfInfo;
    std::optional<DeviceInfoResponse> _deviceInfo;
    // The device information (with its default scope) has been applied to the form.
    bool _deviceInfoApplied = false;
    QString _name;
    QString _publicKey;
    QString _latitude;
    QString _longitude;
    QString _presetName;
    QString _frequency;
    std::optional<double> _bandwidth;
    std::optional<int> _spreadingFactor;
    std::optional<int> _codingRate;
    QString _txPower;
    std::optional<int> _pathHashMode;
    QString _defaultScope;
    int _advertLocationPolicy = 0;
    bool _clientRepeat = false;
    bool _advertLocationPolicySupported = true;
    bool _clientRepeatSupported = true;
    bool _pathHashModeSupported = true;
    bool _defaultScopeSupported = true;
    int _channelCount = 0;
    int _contactCount = 0;
    std::optional<uint32_t> _storageUsed;
    std::optional<uint32_t> _storageTotal;
    QString _theme = QStringLiteral("auto");
    std::optional<QString> _language;
    QList<SuggestedRadioSetting> _presets;
    // The form's loads: a reload started later wins.
    RequestGeneration _loads;
    // What the actions read again (a save's device information, the form
    // after a save or a cleared position), kept apart from the loads so that
    // an action never cuts a running load short.
    RequestGeneration _rereads;
};
