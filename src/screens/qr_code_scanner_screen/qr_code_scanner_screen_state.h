#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "utils/qr_code.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QrFrameDecoder;
class QrFrameSource;

// Reads one QR code, live from the camera or from a picked picture, and
// closes the screen with the first code found. Scanned text is never logged
// or acted on here: the opener reads it.
class QrCodeScannerScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable CONSTANT)
    // Why there is no camera view ("No camera found").
    Q_PROPERTY(QString cameraMessage READ cameraMessage CONSTANT)
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
public:
    struct Args {};
    // The first code found: its bytes, and its text when they are UTF-8.
    using Result = QrCode;
    static const ScreenRegistration &registration;

    using FrameSourceFactory = std::function<std::unique_ptr<QrFrameSource>()>;
    // Makes every new scanner take its frames from `factory` (empty: the
    // camera again). Tests.
    static void setFrameSourceFactoryForTesting(FrameSourceFactory factory);

    explicit QrCodeScannerScreenState(Args args, QObject *parent = nullptr);
    // Stops the camera.
    ~QrCodeScannerScreenState() override;

    // Starts the live frames, shown in `videoOutput` (the view's video item).
    Q_INVOKABLE void startCamera(QObject *videoOutput);
    // The photo action: a picked picture's first code closes the screen.
    Q_INVOKABLE void pickPhoto();

    // One detection, from a frame or a picture. The first one holding a code
    // closes the screen with its first code; a detection without a code is
    // ignored and scanning goes on.
    void handleBarcode(const QrCapture &codes);

    bool cameraAvailable() const;
    QString cameraMessage() const;
    bool done() const { return _done; }

Q_SIGNALS:
    void doneChanged();

private:
    OwnedTask<void> pick();

    std::unique_ptr<QrFrameSource> _source;
    QrFrameDecoder *_decoder;
    bool _done = false;
};
