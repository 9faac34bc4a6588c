#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "utils/qr_code.h"
#include "utils/task_owner.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The ways to get a channel: each row opens the create-channel form with its
// options, the last one reads a link from a QR code. What follows a created
// channel (this screen closing, the success message, the share screen or the
// conversation) outlives this screen, so it runs as the application's work.
class AddChannelScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
public:
    struct Args {};
    using Result = void;
    static const ScreenRegistration &registration;

    explicit AddChannelScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void createPrivateChannel();
    Q_INVOKABLE void joinPrivateChannel();
    Q_INVOKABLE void joinPublicChannel();
    Q_INVOKABLE void joinHashtagChannel();
    // Opens the QR scanner and hands the scanned link on.
    Q_INVOKABLE void scanQrCode();

    // What is done with the QR scanner's answer: the code read, or none
    // when the user went back.
    static OwnedTask<void> handleScannedCode(std::optional<QrCode> scanned);
};
