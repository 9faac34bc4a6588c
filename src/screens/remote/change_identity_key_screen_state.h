#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/change_identity_key_screen.h"
#include "screens/remote/identity_key.h"
#include "screens/remote/node_setting_screen_state.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

// Gives a repeater a new identity: a key pair made at random, from a typed
// seed or by a search for a public key prefix (on a worker, given up after
// the search limit), written to the node as its expanded private key once
// confirmed. After the node accepts it, the new identity can be added as a
// contact with the old row's position, flags and path. The seed and the
// expanded key are shown hidden, never logged, and wiped when the screen
// closes; a search still running is stopped then.
class ChangeIdentityKeyScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString prefix READ prefix NOTIFY identityChanged)
    Q_PROPERTY(QString nodeName READ nodeName NOTIFY contactChanged)
    Q_PROPERTY(QString shortKey READ shortKey NOTIFY identityChanged)
    Q_PROPERTY(QString publicKeyText READ publicKeyText NOTIFY identityChanged)
    Q_PROPERTY(QString seedText READ seedText NOTIFY identityChanged)
    Q_PROPERTY(QString expandedKeyText READ expandedKeyText NOTIFY identityChanged)
    Q_PROPERTY(bool seedHidden READ isSeedHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool expandedKeyHidden READ isExpandedKeyHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY busyActionsChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
public:
    using Screen = ChangeIdentityKeyScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    static constexpr std::chrono::milliseconds defaultSearchLimit{10000};

    explicit ChangeIdentityKeyScreenState(Args args, QObject *parent = nullptr);
    ~ChangeIdentityKeyScreenState() override;

    Q_INVOKABLE void generateRandomIdentity();
    Q_INVOKABLE void loadIdentityFromSeed();
    Q_INVOKABLE void chooseIdentityPrefix();
    Q_INVOKABLE void save();
    Q_INVOKABLE void toggleSeedHidden();
    Q_INVOKABLE void toggleExpandedKeyHidden();

    QString prefix() const { return _prefix; }
    QString nodeName() const;
    QString shortKey() const;
    QString publicKeyText() const { return _publicKeyText; }
    QString seedText() const { return _seedText; }
    QString expandedKeyText() const { return _expandedKeyText; }
    bool isSeedHidden() const { return _seedHidden; }
    bool isExpandedKeyHidden() const { return _expandedKeyHidden; }
    bool isSearching() const { return isActionBusy(QStringLiteral("search")); }
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }
    void setSearchLimitForTesting(std::chrono::milliseconds limit) { _searchLimit = limit; }

Q_SIGNALS:
    void identityChanged();
    void hiddenChanged();

private:
    void takeKeyPair(const IdentityKey::KeyPair &pair);
    OwnedTask<void> addNewContact(QByteArray newKey);

    QString _prefix;
    QString _publicKeyText;
    QString _seedText;
    QString _expandedKeyText;
    bool _seedHidden = true;
    bool _expandedKeyHidden = true;
    std::chrono::milliseconds _searchLimit = defaultSearchLimit;
    // Read by the search's worker, which may outlive the screen.
    std::shared_ptr<std::atomic_bool> _stopSearch = std::make_shared<std::atomic_bool>(false);
};
