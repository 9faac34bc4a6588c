/*
 * Turns live frames or a picked picture into one result. Frames pass from the source to the
 * decoder, and its detections meet the picture's codes in handleBarcode, where _done lets only the
 * first capture with a code close the screen. The source is stopped at that point and again on
 * destruction.
 */
#include "screens/qr_code_scanner_screen/qr_code_scanner_screen_state.h"

#include "exceptions/custom_exception.h"
#include "navigation/dialog_util.h"
#include "screens/qr_code_scanner_screen/camera_qr_frame_source.h"
#include "screens/qr_code_scanner_screen/qr_frame_decoder.h"
#include "services/file_picker_service.h"
#include "services/service_locator.h"
#include "utils/qr_image_decoder.h"
#include "utils/result_dropped.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// Holds an empty function until one is set, which makes the constructor fall back to the camera.
QrCodeScannerScreenState::FrameSourceFactory &frameSourceFactory() {
    static QrCodeScannerScreenState::FrameSourceFactory factory;
    return factory;
}

// A picked picture's codes, or the reason it could not be read.
struct PictureScan {
    QrCapture codes;
    std::optional<QString> error;
};

// Runs on a worker thread, so a CustomException is turned into text here and pick shows it after
// the wait.
PictureScan scanPicture(const QString &path) {
    try {
        return {QrImageDecoder::decodeFile(path), std::nullopt};
    } catch (const CustomException &e) {
        return {{}, e.message};
    }
}

} // namespace

const ScreenRegistration &QrCodeScannerScreenState::registration =
    ScreenRegistry::add<QrCodeScannerScreenState>("QrCodeScannerScreen");

void QrCodeScannerScreenState::setFrameSourceFactoryForTesting(FrameSourceFactory factory) {
    frameSourceFactory() = std::move(factory);
}

QrCodeScannerScreenState::QrCodeScannerScreenState(Args, QObject *parent)
    : ScreenState(parent), _decoder(new QrFrameDecoder(this)) {
    _source = frameSourceFactory() ? frameSourceFactory()() : std::make_unique<CameraQrFrameSource>();
    connect(_source.get(), &QrFrameSource::frameReady, this, [this](const QrFrame &frame) {
        if (!_done) _decoder->submit(frame);
    });
    connect(_decoder, &QrFrameDecoder::detected, this, &QrCodeScannerScreenState::handleBarcode);
}

QrCodeScannerScreenState::~QrCodeScannerScreenState() {
    if (_source) _source->stop();
}

bool QrCodeScannerScreenState::cameraAvailable() const { return _source->isAvailable(); }

QString QrCodeScannerScreenState::cameraMessage() const {
    return _source->isAvailable() ? QString() : _source->unavailableText();
}

void QrCodeScannerScreenState::startCamera(QObject *videoOutput) {
    if (_source->isAvailable()) _source->start(videoOutput);
}

void QrCodeScannerScreenState::handleBarcode(const QrCapture &codes) {
    if (_done || codes.isEmpty()) return;
    // Set before the signal and the stop, so that a detection still on its way from a running
    // decode is refused by the test above.
    _done = true;
    Q_EMIT doneChanged();
    _source->stop();
    close(codes.first());
}

void QrCodeScannerScreenState::pickPhoto() { start(pick()); }

OwnedTask<void> QrCodeScannerScreenState::pick() {
    const std::unique_ptr<FilePickerService> picker = ServiceLocator::get<FilePickerService>();
    const std::optional<QString> path = co_await picker->pickImage();
    // A cancelled picker ends quietly.
    if (!path) co_return;
    // A fresh decoder for the picture, off the GUI thread.
    const PictureScan scan = co_await QtConcurrent::run(scanPicture, *path);
    if (scan.error) {
        co_await DialogUtil::showErrorException(std::make_exception_ptr(CustomException(*scan.error)));
        co_return;
    }
    // If the camera found a code while the picture was being picked or read, _done is already set
    // and this capture is dropped. A picture without a code leaves the screen open.
    handleBarcode(scan.codes);
}
