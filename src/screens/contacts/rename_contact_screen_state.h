#pragma once

#include "database/rows/contact.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Gives a contact a name that only this application shows. The name is
// trimmed, checked and written to the store; nothing goes to the radio.
// Without an open store nothing is written and the screen stays.
class RenameContactScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString originalName READ originalName NOTIFY openedChanged)
    Q_PROPERTY(QString customName READ customName WRITE setCustomName NOTIFY customNameChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY customNameChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
public:
    struct Args {
        // The contact's stored row.
        Contact contact;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int maximumCharacters = 31;

    explicit RenameContactScreenState(Args args, QObject *parent = nullptr);
    ~RenameContactScreenState() override;

    Q_INVOKABLE void save();
    Q_INVOKABLE void clear();

    QString originalName() const { return _contact.advName; }
    QString customName() const { return _customName; }
    // Keeps the first 31 user-perceived characters.
    void setCustomName(const QString &name);
    int characterCount() const;
    int maxCharacters() const { return maximumCharacters; }

Q_SIGNALS:
    void openedChanged();
    void customNameChanged();

private:
    OwnedTask<void> store(QString name);

    Contact _contact;
    QString _customName;
};
