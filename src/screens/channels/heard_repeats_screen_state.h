#pragma once

#include "heard_paths_screen_state.h"
#include "navigation/screen_registry.h"

#include <QtQml/qqmlregistration.h>

#include <cstdint>

// The repeaters the own radio heard repeating a message the user sent.
class HeardRepeatsScreenState : public HeardPathsScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    struct Args {
        // The sent message's row id.
        int64_t channelMessageId = 0;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit HeardRepeatsScreenState(Args args, QObject *parent = nullptr);

    QString title() const override;
    // Heard-repeats entries, as the screen titles them.
    static QString entryTitle(const HeardPathEntry &entry);

protected:
    QVariantMap rowFor(const HeardPathEntry &entry) const override;
    ViewPathScreenState::Args pathArguments(const HeardPathEntry &entry) const override;
};
