#pragma once

#include "heard_paths_screen_state.h"
#include "navigation/screen_registry.h"

#include <QtQml/qqmlregistration.h>

#include <cstdint>

// The paths by which the own radio heard a received message.
class HeardViaScreenState : public HeardPathsScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    // The message's sender, the start of each path.
    Q_PROPERTY(QString senderName READ senderName CONSTANT)
public:
    struct Args {
        // The received message's row id.
        int64_t channelMessageId = 0;
        QString senderName;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit HeardViaScreenState(Args args, QObject *parent = nullptr);

    QString title() const override;
    QString senderName() const { return _senderName; }
    // Heard-via entries, as the screen titles them (the fallback stays English).
    QString entryTitle(const HeardPathEntry &entry) const;

protected:
    QVariantMap rowFor(const HeardPathEntry &entry) const override;
    ViewPathScreenState::Args pathArguments(const HeardPathEntry &entry) const override;

private:
    QString _senderName;
};
