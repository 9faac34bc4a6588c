#pragma once

#include "database/rows/channel.h"
#include "navigation/screen_registry.h"
#include "navigation/share_channel_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What another user needs to join a channel: the QR code of its link, the
// secret, and a region scope that only the QR code carries. The values are
// taken once from the channel row the screen was opened with.
class ShareChannelScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    Q_PROPERTY(QString secretText READ secretText CONSTANT)
    Q_PROPERTY(bool showContinueButton READ showContinueButton CONSTANT)
    Q_PROPERTY(QString regionScope READ regionScope NOTIFY regionScopeChanged)
    Q_PROPERTY(bool advanced READ isAdvanced NOTIFY advancedChanged)
    // The link the QR code shows: the channel with the scope of this screen.
    Q_PROPERTY(QString qrText READ qrText NOTIFY regionScopeChanged)
    // The region scope's picker and the advanced toggle show only while the
    // region selector exists.
    Q_PROPERTY(bool regionSelectorShown READ isRegionSelectorShown CONSTANT)
public:
    using Screen = ShareChannelScreen;
    using Args = ShareChannelScreen::Args;
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ShareChannelScreenState(Args args, QObject *parent = nullptr);
    ~ShareChannelScreenState() override;

    // The menu's entry: the stored channel's link, with its stored scope.
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void copySecret();
    Q_INVOKABLE void selectRegionScope();
    Q_INVOKABLE void clearRegionScope();
    Q_INVOKABLE void toggleAdvanced();
    Q_INVOKABLE void continueToChannel();

    const Channel &channel() const { return _channel; }
    QString channelName() const { return _channel.name; }
    QString secretText() const { return _secretText; }
    bool showContinueButton() const { return _showContinueButton; }
    QString regionScope() const { return _regionScope; }
    bool isAdvanced() const { return _advanced; }
    static bool isRegionSelectorShown();
    QString qrText() const;
    // The link the menu copies.
    QString storedLink() const;

Q_SIGNALS:
    void regionScopeChanged();
    void advancedChanged();

private:
    OwnedTask<void> runRegionSelector();
    void setRegionScope(const QString &scope);

    const Channel _channel;
    const QString _secretText;
    const bool _showContinueButton;
    QString _regionScope;
    bool _advanced = false;
};
