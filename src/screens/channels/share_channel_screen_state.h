#pragma once

#include "database/rows/channel.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What another user needs to join a channel: the QR code of its link, the
// secret, and a region scope that only the QR code carries. The values are
// taken once from the channel row the screen was opened with.
class ShareChannelScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY loadedChanged)
    Q_PROPERTY(QString secretText READ secretText NOTIFY loadedChanged)
    Q_PROPERTY(bool showContinueButton READ showContinueButton NOTIFY loadedChanged)
    Q_PROPERTY(QString regionScope READ regionScope NOTIFY regionScopeChanged)
    Q_PROPERTY(bool advanced READ isAdvanced NOTIFY advancedChanged)
    // The link the QR code shows: the channel with the scope of this screen.
    Q_PROPERTY(QString qrText READ qrText NOTIFY regionScopeChanged)
public:
    explicit ShareChannelScreenState(QObject *parent = nullptr);
    ~ShareChannelScreenState() override;

    // The Channel row, or its radio slot, and whether the continue button shows.
    Q_INVOKABLE void open(const QVariant &channel, const QVariant &channelIdx, bool showContinueButton);
    // The menu's entry: the stored channel's link, with its stored scope.
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void copySecret();
    Q_INVOKABLE void selectRegionScope();
    Q_INVOKABLE void clearRegionScope();
    Q_INVOKABLE void toggleAdvanced();
    Q_INVOKABLE void continueToChannel();
    Q_INVOKABLE void goBack();

    bool isLoaded() const { return _channel.has_value(); }
    QString channelName() const { return _name; }
    QString secretText() const { return _secretText; }
    bool showContinueButton() const { return _showContinueButton; }
    QString regionScope() const { return _regionScope; }
    bool isAdvanced() const { return _advanced; }
    QString qrText() const;
    // The link the menu copies.
    QString storedLink() const;
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void loadedChanged();
    void regionScopeChanged();
    void advancedChanged();

private:
    OwnedTask<void> runRegionSelector();
    void setChannel(const Channel &channel);
    void setRegionScope(const QString &scope);

    quint64 _screenId;
    std::optional<Channel> _channel;
    QString _name;
    QString _secretText;
    QString _regionScope;
    bool _advanced = false;
    bool _showContinueButton = false;
    TaskOwner _tasks;
};
