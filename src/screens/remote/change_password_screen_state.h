#pragma once

#include "screens/remote/node_setting_screen_state.h"

#include <QString>

// Changing one of a node's passwords: the field (hidden unless shown) and
// the save, which checks the length in bytes and shows the node's reply,
// as an error when the node refuses.
class ChangePasswordScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordHidden READ isPasswordHidden NOTIFY passwordChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
public:
    ~ChangePasswordScreenState() override;

    Q_INVOKABLE void save();
    Q_INVOKABLE void togglePasswordHidden();

    QString explanation() const { return _explanation; }
    QString fieldLabel() const { return _fieldLabel; }
    QString password() const { return _password; }
    void setPassword(const QString &password);
    bool isPasswordHidden() const { return _hidden; }
    int maxCharacters() const;
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }

Q_SIGNALS:
    void passwordChanged();

protected:
    // `commandPrefix` goes before the password; `emptyAllowed`: an empty
    // password is sent too.
    ChangePasswordScreenState(QByteArray publicKey, QString explanation, QString fieldLabel, QString commandPrefix,
                              bool emptyAllowed, QObject *parent);

private:
    const QString _explanation;
    const QString _fieldLabel;
    const QString _commandPrefix;
    const bool _emptyAllowed;
    QString _password;
    bool _hidden = true;
};
