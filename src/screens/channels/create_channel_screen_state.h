#pragma once

#include "database/rows/channel.h"
#include "navigation/create_channel_screen.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The create-channel form: one form for every kind of channel. It collects a
// name, a secret and an optional region scope, checks them, writes the
// channel into the radio's first free slot and closes with the stored
// Channel row. NavigationUtil::goToCreateChannelScreen opens it.
class CreateChannelScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString helpText READ helpText CONSTANT)
    Q_PROPERTY(QString buttonText READ buttonText CONSTANT)
    Q_PROPERTY(bool showNameInput READ showNameInput CONSTANT)
    Q_PROPERTY(bool showSecretInput READ showSecretInput CONSTANT)
    Q_PROPERTY(bool showHelpText READ showHelpText CONSTANT)
    Q_PROPERTY(bool readOnlyName READ readOnlyName CONSTANT)
    Q_PROPERTY(bool readOnlySecret READ readOnlySecret CONSTANT)
    Q_PROPERTY(bool hashtagChannel READ isHashtagChannel CONSTANT)
    Q_PROPERTY(QString nameText READ nameText NOTIFY nameTextChanged)
    Q_PROPERTY(QString secretText READ secretText WRITE setSecretText NOTIFY secretTextChanged)
    Q_PROPERTY(QString regionScope READ regionScope NOTIFY regionScopeChanged)
    Q_PROPERTY(bool advanced READ isAdvanced NOTIFY advancedChanged)
    // The region scope's picker and the advanced toggle show only while the
    // region selector exists.
    Q_PROPERTY(bool regionSelectorShown READ isRegionSelectorShown CONSTANT)
public:
    using Screen = CreateChannelScreen;
    using Args = CreateChannelScreen::Args;
    using Result = Channel;
    static const ScreenRegistration &registration;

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

    explicit CreateChannelScreenState(Args args, QObject *parent = nullptr);
    ~CreateChannelScreenState() override;

    // The name field's edit: in hashtag mode only what the pattern allows is kept.
    Q_INVOKABLE void editName(const QString &text);
    Q_INVOKABLE void addChannel();
    Q_INVOKABLE void selectRegionScope();
    Q_INVOKABLE void clearRegionScope();
    Q_INVOKABLE void toggleAdvanced();

    QString icon() const { return _form.icon; }
    // The form's own title when it was given none.
    QString title() const;
    QString subtitle() const;
    QString helpText() const;
    QString buttonText() const;
    bool showNameInput() const { return _form.showNameInput; }
    bool showSecretInput() const { return _form.showSecretInput; }
    bool showHelpText() const { return _form.showHelpText; }
    bool readOnlyName() const { return _form.readOnlyName; }
    bool readOnlySecret() const { return _form.readOnlySecret || _form.isHashtagChannel; }
    bool isHashtagChannel() const { return _form.isHashtagChannel; }
    QString nameText() const { return _nameText; }
    QString secretText() const { return _secretText; }
    void setSecretText(const QString &text);
    QString regionScope() const { return _regionScope; }
    bool isAdvanced() const { return _advanced; }
    static bool isRegionSelectorShown();

Q_SIGNALS:
    void nameTextChanged();
    void secretTextChanged();
    void regionScopeChanged();
    void advancedChanged();

private:
    OwnedTask<void> create();
    OwnedTask<void> runRegionSelector();
    void setNameText(const QString &text);
    void setRegionScope(const QString &scope);

    // What the form was opened with; its name, secret and scope start from here.
    const Args _form;
    // The name listener: on once the form has opened.
    bool _listening = false;

    QString _nameText;
    QString _secretText;
    QString _regionScope;
    bool _advanced = false;
};
