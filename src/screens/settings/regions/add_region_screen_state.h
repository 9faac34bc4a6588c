#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Stores one region the user types in: its name as a hashtag ("#" and
// lowercase a-z, 0-9 and hyphens, at most 30 bytes with the "#") with the
// transport key that name gives.
class AddRegionScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int byteLimit = 30;

    // The stored form of a typed name ("#" first, lower case) and what is
    // wrong with it before the store is asked, if anything: the text shown,
    // and whether it is shown as a failure's text form ("Exception: …").
    struct Checked {
        QString name;
        std::optional<QString> problem;
        bool asException = false;
    };
    static Checked check(const QString &typed);

    explicit AddRegionScreenState(Args args, QObject *parent = nullptr);

    QString name() const { return _name; }
    void setName(const QString &name);
    int maxLength() const { return byteLimit; }

    Q_INVOKABLE void save();

Q_SIGNALS:
    void nameChanged();

private:
    OwnedTask<void> store(QString name);

    QString _name;
};
