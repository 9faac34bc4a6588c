#pragma once

#include "modals/picker_page.h"
#include "navigation/screen_registry.h"
#include "objects/suggested_radio_setting.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The suggested radio settings picker: the presets stored from the last
// configuration at once, then those of a fresh configuration from the web
// service in their place (from the page's opening, and again on reload());
// searched by title and description. A choice closes the page with the
// SuggestedRadioSetting.
class SuggestedRadioSettingsSelectorBottomSheetState : public PickerPage {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // While the stored presets are read (not while the web service is asked).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The configuration's message above the list; empty when none.
    Q_PROPERTY(QString infoMessage READ infoMessage NOTIFY infoMessageChanged)
public:
    struct Args {};
    using Result = SuggestedRadioSetting;
    static const ScreenRegistration &registration;

    explicit SuggestedRadioSettingsSelectorBottomSheetState(Args args, QObject *parent = nullptr);
    ~SuggestedRadioSettingsSelectorBottomSheetState() override;

    // Shows the stored presets, then asks the web service for fresh ones.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void choose(int row);

    bool loading() const { return _loading; }
    QString infoMessage() const { return _infoMessage; }
    const QList<SuggestedRadioSetting> &entries() const { return _entries; }

Q_SIGNALS:
    void loadingChanged();
    void infoMessageChanged();

protected:
    void rebuild() override;

private:
    OwnedTask<void> runReload();
    void loadPreferences();
    void setLoading(bool loading);

    bool _loading = false;
    QString _infoMessage;
    QList<SuggestedRadioSetting> _entries;
    QList<SuggestedRadioSetting> _shown;
};
