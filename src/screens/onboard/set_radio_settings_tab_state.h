#pragma once

#include "objects/suggested_radio_setting.h"
#include "screens/onboard/radio_presets.h"
#include "utils/task_owner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The radio settings page of the first-run setup: the radio's values named
// after the matching suggested presets, the choice of a preset, the path hash
// mode on firmware that has it, and saving both to the radio with client
// repeat off.
class SetRadioSettingsTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString presetName READ presetName NOTIFY valuesChanged)
    // One map per stored preset: "title", "description", "frequency",
    // "bandwidth", "spreadingFactor", "codingRate".
    Q_PROPERTY(QVariantList presets READ presetList NOTIFY valuesChanged)
    Q_PROPERTY(bool pathHashSupported READ pathHashSupported NOTIFY valuesChanged)
    // 0, 1 or 2 (1, 2 or 3 bytes per hop); -1 while unknown.
    Q_PROPERTY(int pathHashMode READ pathHashMode WRITE setPathHashMode NOTIFY valuesChanged)
    Q_PROPERTY(bool advancedShown READ advancedShown NOTIFY valuesChanged)
public:
    explicit SetRadioSettingsTabState(QObject *parent = nullptr);
    ~SetRadioSettingsTabState() override;

    // Follows the presets, reads them, then the radio's self and device information.
    Q_INVOKABLE void start();
    // Opens the suggested-settings picker; the preset it closes with goes to applyPreset.
    Q_INVOKABLE void chooseRadioPreset();
    // Takes the preset's values unless one is not supported (a message says which).
    void applyPreset(const SuggestedRadioSetting &preset);
    Q_INVOKABLE void toggleAdvanced();
    // The information dialog about path hash sizes.
    Q_INVOKABLE void showPathHashInfo();
    // Sends the values, then the path hash mode; `saved` follows success.
    Q_INVOKABLE void save();

    bool busy() const { return _busy; }
    QString presetName() const { return _presetName; }
    QVariantList presetList() const;
    bool pathHashSupported() const { return _pathHashSupported; }
    int pathHashMode() const { return _pathHashMode.value_or(-1); }
    void setPathHashMode(int mode);
    bool advancedShown() const { return _advancedShown; }
    const RadioPresets::Values &values() const { return _values; }

Q_SIGNALS:
    void busyChanged();
    void valuesChanged();
    void saved();

private:
    OwnedTask<void> reload();
    OwnedTask<void> choose();
    OwnedTask<void> send(RadioPresets::Values values, std::optional<int> pathHashMode);
    void takePresets(QList<SuggestedRadioSetting> presets);
    void recomputeName();
    void setBusy(bool busy);

    QList<SuggestedRadioSetting> _presets;
    bool _busy = false;
    QString _presetName;
    RadioPresets::Values _values;
    bool _pathHashSupported = true;
    std::optional<int> _pathHashMode;
    bool _advancedShown = false;
    TaskOwner _tasks;
};
