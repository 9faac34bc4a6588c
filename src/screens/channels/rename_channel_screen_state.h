#pragma once

#include "database/rows/channel.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Renames a channel on the radio and in the store.
class RenameChannelScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    struct Args {
        // The channel's stored row.
        Channel channel;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    static constexpr int maxNameBytes = 31;

    explicit RenameChannelScreenState(Args args, QObject *parent = nullptr);
    ~RenameChannelScreenState() override;

    Q_INVOKABLE void save();

    QString channelName() const { return _channel.name; }
    QString name() const { return _name; }
    void setName(const QString &name);

Q_SIGNALS:
    void nameChanged();

private:
    OwnedTask<void> rename(QString name);

    Channel _channel;
    QString _name;
};
