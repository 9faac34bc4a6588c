#pragma once

#include "navigation/screen_registry.h"
#include "screens/settings/manage_identity_key_screen.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Moves the radio's private identity key out of the radio into one text
// field, as 128 lowercase hexadecimal digits, and from the field into the
// radio. The screen keeps the key only in the field; it is never logged.
class ManageIdentityKeyScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY textsChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY textsChanged)
    Q_PROPERTY(QString keyText READ keyText WRITE setKeyText NOTIFY keyTextChanged)
    Q_PROPERTY(bool obscured READ isObscured WRITE setObscured NOTIFY obscuredChanged)
public:
    using Screen = ManageIdentityKeyScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    // The key the radio takes: the 64 bytes its export gives.
    static constexpr int keySize = 64;

    // The field's text as the key's bytes (either case). Fails with the
    // text shown for an odd number of digits, a character that is not a
    // digit, or a key of another length than keySize.
    static QByteArray decodeKey(const QString &text);

    explicit ManageIdentityKeyScreenState(Args args, QObject *parent = nullptr);

    QString subtitle() const { return _subtitle; }
    QString bannerText() const;
    QString infoText() const;
    QString keyText() const { return _keyText; }
    void setKeyText(const QString &text);
    bool isObscured() const { return _obscured; }
    void setObscured(bool obscured);

    Q_INVOKABLE void exportPrivateKey();
    Q_INVOKABLE void importPrivateKey();
    Q_INVOKABLE void copyKey();

Q_SIGNALS:
    void textsChanged();
    void keyTextChanged();
    void obscuredChanged();

private:
    OwnedTask<void> readKey();
    OwnedTask<void> writeKey(QString text);

    const QString _subtitle;
    QString _keyText;
    bool _obscured = true;
};
