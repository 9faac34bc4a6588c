#pragma once

#include "navigation/navigated_state.h"
#include "screens/remote/busy_actions.h"
#include "screens/remote/node_contact_watch.h"
#include "utils/task_owner.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The actions the repeater and room server settings tabs share: name, radio
// settings (with a preset), advert, clock, reboot and version, one command
// per tap, nothing sent when the tab opens. Each action has its own busy
// flag. The name field is filled once from the
// stored row when the tab starts; later renames do not reach it. Made by its
// management screen's state; the rows whose screens are not built yet show
// only once they exist.
class NodeSettingsTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its management screen's state.")
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY radioChanged)
    // Index into bandwidthChoices, -1 when none or a value the choice cannot show.
    Q_PROPERTY(int bandwidthIndex READ bandwidthIndex WRITE setBandwidthIndex NOTIFY radioChanged)
    // 0 when none.
    Q_PROPERTY(int spreadingFactor READ spreadingFactor WRITE setSpreadingFactor NOTIFY radioChanged)
    Q_PROPERTY(int codingRate READ codingRate WRITE setCodingRate NOTIFY radioChanged)
    Q_PROPERTY(QStringList bandwidthChoices READ bandwidthChoices CONSTANT)
    // Each action's busy flag.
    Q_PROPERTY(bool getNameBusy READ getNameBusy NOTIFY busyChanged)
    Q_PROPERTY(bool setNameBusy READ setNameBusy NOTIFY busyChanged)
    Q_PROPERTY(bool getRadioBusy READ getRadioBusy NOTIFY busyChanged)
    Q_PROPERTY(bool setRadioBusy READ setRadioBusy NOTIFY busyChanged)
    Q_PROPERTY(bool advertBusy READ advertBusy NOTIFY busyChanged)
    Q_PROPERTY(bool syncClockBusy READ syncClockBusy NOTIFY busyChanged)
    Q_PROPERTY(bool rebootBusy READ rebootBusy NOTIFY busyChanged)
    Q_PROPERTY(bool versionBusy READ versionBusy NOTIFY busyChanged)
    Q_PROPERTY(bool neighboursBusy READ neighboursBusy NOTIFY busyChanged)
public:
    static constexpr int maxNameBytes = 31;
    // The ten bandwidths the choice offers, kHz.
    static const QList<double> &offeredBandwidths();

    ~NodeSettingsTabState() override;

    Q_INVOKABLE void getName();
    Q_INVOKABLE void saveName();
    Q_INVOKABLE void getRadioSettings();
    Q_INVOKABLE void saveRadioSettings();
    Q_INVOKABLE void choosePreset();
    Q_INVOKABLE void sendFloodAdvert();
    Q_INVOKABLE void syncClock();
    Q_INVOKABLE void reboot();
    Q_INVOKABLE void getFirmwareVersion();
    Q_INVOKABLE void copyPublicKey();
    // The sub-screens of this node.
    Q_INVOKABLE void openAdvertIntervals();
    Q_INVOKABLE void openPosition();
    Q_INVOKABLE void openAccessControl();
    Q_INVOKABLE void openAdminPassword();
    Q_INVOKABLE void openGuestPassword();
    Q_INVOKABLE void openTelemetry();

    QString publicKeyHex() const { return QString::fromLatin1(_publicKey.toHex()); }
    QString name() const { return _name; }
    void setName(const QString &name);
    QString frequency() const { return _frequency; }
    void setFrequency(const QString &frequency);
    int bandwidthIndex() const;
    void setBandwidthIndex(int index);
    std::optional<double> bandwidth() const { return _bandwidth; }
    int spreadingFactor() const { return _spreadingFactor.value_or(0); }
    void setSpreadingFactor(int value);
    int codingRate() const { return _codingRate.value_or(0); }
    void setCodingRate(int value);
    QStringList bandwidthChoices() const;
    bool getNameBusy() const { return isBusy(QStringLiteral("getName")); }
    bool setNameBusy() const { return isBusy(QStringLiteral("setName")); }
    bool getRadioBusy() const { return isBusy(QStringLiteral("getRadio")); }
    bool setRadioBusy() const { return isBusy(QStringLiteral("setRadio")); }
    bool advertBusy() const { return isBusy(QStringLiteral("advert")); }
    bool syncClockBusy() const { return isBusy(QStringLiteral("syncClock")); }
    bool rebootBusy() const { return isBusy(QStringLiteral("reboot")); }
    bool versionBusy() const { return isBusy(QStringLiteral("version")); }
    bool neighboursBusy() const { return isBusy(QStringLiteral("neighbours")); }
    bool isBusy(const QString &action) const { return _busy.contains(action); }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void nameChanged();
    void radioChanged();
    void busyChanged();

protected:
    struct Texts {
        QString clockAlreadySynced;
        QString rebootTitle;
        QString loggedOut;
        // None: access control needs no firmware level.
        std::optional<QString> accessControlNotSupported;
        // Shown above the guest password field.
        QString guestPasswordExplanation;
    };

    // `screen`: the management screen holding the tab, which a reboot closes.
    NodeSettingsTabState(Texts texts, const NavigatedState &screen, QByteArray publicKey,
                         std::optional<int> firmwareLevel, QObject *parent);

    std::optional<int> firmwareLevel() const { return _firmwareLevel; }
    const QByteArray &publicKey() const { return _publicKey; }
    TaskOwner &tasks() { return _tasks; }

    // Runs `body` under the busy flag `action`; nothing when it is set. A
    // failure of the body is shown as an error.
    void runAction(const QString &action, std::function<OwnedTask<void>()> body);
    // One command; its reply. The node's public key is this tab's.
    OwnedTask<QString> command(QString text, int extraTimeoutMillis = 5000);
    static OwnedTask<void> showRefusal(QString message, std::optional<QString> title = std::nullopt);

private:
    // A failure of an action: the node's unexpected reply under its own
    // title, anything else as an error.
    static OwnedTask<void> showFailure(std::exception_ptr failure);
    OwnedTask<void> pickPreset();
    OwnedTask<void> confirmReboot();

    const Texts _texts;
    const NavigatedState &_screen;
    const QByteArray _publicKey;
    const std::optional<int> _firmwareLevel;
    QString _name;
    QString _frequency;
    std::optional<double> _bandwidth;
    std::optional<int> _spreadingFactor;
    std::optional<int> _codingRate;
    BusyActions _busy{[this] { Q_EMIT busyChanged(); }, &NodeSettingsTabState::showFailure};
    NodeContactWatch _watch{NodeContactWatch::Mode::PrefillOnce};
    TaskOwner _tasks;
};
