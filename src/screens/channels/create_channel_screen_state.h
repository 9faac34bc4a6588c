#pragma once

#include "utils/task_owner.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The create-channel form: one form for every kind of channel. It collects a
// name, a secret and an optional region scope, checks them, writes the
// channel into the radio's first free slot and closes with the stored
// Channel row. Opened by name ("CreateChannelScreen") with the options of
// NavigationUtil::goToCreateChannelScreen.
class CreateChannelScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ icon NOTIFY openedChanged)
    Q_PROPERTY(QString title READ title NOTIFY openedChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY openedChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY openedChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY openedChanged)
    Q_PROPERTY(bool showNameInput READ showNameInput NOTIFY openedChanged)
    Q_PROPERTY(bool showSecretInput READ showSecretInput NOTIFY openedChanged)
    Q_PROPERTY(bool showHelpText READ showHelpText NOTIFY openedChanged)
    Q_PROPERTY(bool readOnlyName READ readOnlyName NOTIFY openedChanged)
    Q_PROPERTY(bool readOnlySecret READ readOnlySecret NOTIFY openedChanged)
    Q_PROPERTY(bool hashtagChannel READ isHashtagChannel NOTIFY openedChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY nameTextChanged)
    Q_PROPERTY(QString secretText READ secretText WRITE setSecretText NOTIFY secretTextChanged)
    Q_PROPERTY(QString regionScope READ regionScope NOTIFY regionScopeChanged)
    Q_PROPERTY(bool advanced READ isAdvanced NOTIFY advancedChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    static constexpr int maxNameBytes = 31;
    static constexpr int secretBytes = 16;

    // Why the form's values cannot make a channel: the error's title (empty
    // for the default one) and its text.
    struct Failure {
        QString title;
        QString message;
        bool operator==(const Failure &) const = default;
    };
    // The checks of the form in their order, on the name text (trimmed here)
    // and the secret text: the first failing check, or none.
    static std::optional<Failure> validate(const QString &nameText, const QString &secretText, bool isHashtagChannel);
    // What a hashtag name field keeps of an edited text: the parts that are
    // "#" followed by lower-case letters, digits and "-", joined in order.
    static QString filterHashtagInput(const QString &text);

    explicit CreateChannelScreenState(QObject *parent = nullptr);
    ~CreateChannelScreenState() override;

    // The navigator's arguments: icon, title, name, channelSecret (bytes),
    // regionScope, subtitle, helpText, buttonText and the option flags.
    Q_INVOKABLE void open(const QVariantMap &arguments);
    // The name field's edit: in hashtag mode only what the pattern allows is kept.
    Q_INVOKABLE void editName(const QString &text);
    Q_INVOKABLE void addChannel();
    Q_INVOKABLE void selectRegionScope();
    Q_INVOKABLE void clearRegionScope();
    Q_INVOKABLE void toggleAdvanced();
    Q_INVOKABLE void goBack();

    QString icon() const { return _icon; }
    QString title() const { return _title; }
    QString subtitle() const;
    QString helpText() const;
    QString buttonText() const;
    bool showNameInput() const { return _showNameInput; }
    bool showSecretInput() const { return _showSecretInput; }
    bool showHelpText() const { return _showHelpText; }
    bool readOnlyName() const { return _readOnlyName; }
    bool readOnlySecret() const { return _readOnlySecret || _isHashtagChannel; }
    bool isHashtagChannel() const { return _isHashtagChannel; }
    QString nameText() const { return _nameText; }
    QString secretText() const { return _secretText; }
    void setSecretText(const QString &text);
    QString regionScope() const { return _regionScope; }
    bool isAdvanced() const { return _advanced; }
    bool isBusy() const { return _busy; }
    bool isIdle() const { return _tasks.runningTasks() == 0; }

Q_SIGNALS:
    void openedChanged();
    void nameTextChanged();
    void secretTextChanged();
    void regionScopeChanged();
    void advancedChanged();
    void busyChanged();

private:
    OwnedTask<void> create();
    OwnedTask<void> runRegionSelector();
    void setNameText(const QString &text);
    void setRegionScope(const QString &scope);
    void setBusy(bool busy);

    // The navigator entry of the form: the screen on top when it was made.
    quint64 _screenId;
    QString _icon;
    QString _title;
    std::optional<QString> _subtitle;
    std::optional<QString> _helpText;
    std::optional<QString> _buttonText;
    bool _showNameInput = true;
    bool _showSecretInput = false;
    bool _showHelpText = true;
    bool _readOnlyName = false;
    bool _readOnlySecret = false;
    bool _isHashtagChannel = false;
    // The name listener: on once the form has opened.
    bool _listening = false;

    QString _nameText;
    QString _secretText;
    QString _regionScope;
    bool _advanced = false;
    bool _busy = false;
    TaskOwner _tasks;
};
