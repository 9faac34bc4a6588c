#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The link and QR code through which another user adds a node as a contact.
class ShareContactScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(int type READ type CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(QString shortKey READ shortKey CONSTANT)
public:
    struct Args {
        // The node's type, name and 32-byte key.
        int type = 1;
        QString name;
        QByteArray publicKey;
    };
    using Result = void;
    static const ScreenRegistration &registration;
    // The opening as a printing host shows it: the key in hexadecimal.
    static QVariantMap routeArguments(const Args &args);

    explicit ShareContactScreenState(Args args, QObject *parent = nullptr);
    ~ShareContactScreenState() override;

    Q_INVOKABLE void copyLink();

    int type() const { return _args.type; }
    QString name() const { return _args.name; }
    QString link() const { return _link; }
    QString shortKey() const;

private:
    Args _args;
    QString _link;
};
