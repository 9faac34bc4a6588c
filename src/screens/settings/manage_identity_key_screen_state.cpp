/*
 * Moves the identity key between the radio and a text field. An export fills the field with the
 * radio's answer as hexadecimal text; an import decodes the field, sends the bytes and empties the
 * field on success. Both run as tasks that catch their failure as a value and then choose a
 * message, with a separate one for firmware that has the operation disabled. The field is the one
 * place where the two directions meet, and its setters signal real changes only.
 */
#include "manage_identity_key_screen_state.h"

#include "connection/connection.h"
#include "exceptions/custom_exception.h"
#include "exceptions/request_failure.h"
#include "manager/connection_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/showing_failure.h"
#include "packets/private_key_response.h"
#include "r.h"
#include "screens/settings/connected_radio_name.h"
#include "utils/call.h"
#include "utils/hex_util.h"

#include <chrono>

namespace {
// How long a radio's "disabled" answer stays on screen.
constexpr std::chrono::milliseconds disabledAnswerDuration{30000};

// An exception pointer can only be examined by throwing it again. The failure must not be null, so
// callers test for that first. The answer is recognised by its text, and any other exception type
// counts as not disabled.
bool isDisabledAnswer(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RequestFailure &request) {
        return request.text == RequestFailure::disabled().text;
    } catch (...) {
        return false;
    }
}

} // namespace

const ScreenRegistration &ManageIdentityKeyScreenState::registration =
    ScreenRegistry::add<ManageIdentityKeyScreenState>();

// Checks run from the cheapest to the final one, and the first that fails throws. Two digits make
// a byte, so 128 digits give the 64 bytes wanted, while 126 pass the first two checks and are
// refused at 63 bytes. Empty text is also refused by the length check, as 0 bytes.
QByteArray ManageIdentityKeyScreenState::decodeKey(const QString &text) {
    if (text.size() % 2 != 0) throw CustomException(QStringLiteral("Invalid input length, must be even."));
    if (!text.isEmpty() && !HexUtil::isHex(text)) throw CustomException(QStringLiteral("Invalid hexadecimal text"));
    const QByteArray key = HexUtil::hexToUint8List(text);
    // A key of another length would leave the radio with a broken identity.
    if (key.size() != keySize) throw CustomException(R::strings().expanded_private_key_is_unexpected_length());
    return key;
}

ManageIdentityKeyScreenState::ManageIdentityKeyScreenState(Args, QObject *parent)
    : ScreenState(parent), _subtitle(connectedRadioName()) {
    connect(R::instance(), &R::stringsChanged, this, &ManageIdentityKeyScreenState::textsChanged);
}

QString ManageIdentityKeyScreenState::bannerText() const {
    return R::strings().companion_firmware_x_is_required_to_import_and_export_your_identity_key(
        QStringLiteral("v1.7.0+"));
}

QString ManageIdentityKeyScreenState::infoText() const {
    const AppLocalizations &strings = R::strings();
    return strings.warning_your_private_identity_key_should_be_kept_secret() + QLatin1Char(' ') +
           strings.its_used_to_encrypt_and_decrypt_the_messages_you_send_and_receive() + QLatin1Char(' ') +
           strings.if_you_have_a_new_device_you_can_export_your_private_key_and_import_it_into_the_new_device();
}

void ManageIdentityKeyScreenState::setKeyText(const QString &text) {
    // Setting the same text again emits nothing, which keeps a field bound in both directions from
    // signalling in circles.
    if (text == _keyText) return;
    _keyText = text;
    Q_EMIT keyTextChanged();
}

void ManageIdentityKeyScreenState::setObscured(bool obscured) {
    if (obscured == _obscured) return;
    _obscured = obscured;
    Q_EMIT obscuredChanged();
}

void ManageIdentityKeyScreenState::exportPrivateKey() { start(readKey()); }

// The text is passed by value, so editing the field while the import runs does not change the key
// being sent.
void ManageIdentityKeyScreenState::importPrivateKey() { start(writeKey(_keyText)); }

void ManageIdentityKeyScreenState::copyKey() {
    // The task carries its own copy of the text as it was at the tap, independent of later edits.
    tasks().start([text = _keyText]() -> OwnedTask<void> { co_await call([&] { return ClipboardUtil::copy(text); }); });
}

OwnedTask<void> ManageIdentityKeyScreenState::readKey() {
    const AppLocalizations &strings = R::strings();
    const std::exception_ptr failure = co_await call([this] {
        return failureOf([this]() -> OwnedTask<void> {
            const PrivateKeyResponse key =
                co_await call([] { return ConnectionManager::connection().exportPrivateKey(); });
            // Written only after the radio has answered, so a failed export leaves the field's
            // earlier text in place.
            setKeyText(HexUtil::bytesToHex(key.privateKey));
        });
    });
    if (!failure) co_return;
    // Firmware that refuses exports gets its own explanation, shown for 30 seconds; other failures
    // go to the general error message below.
    if (isDisabledAnswer(failure)) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.exporting_private_keys_is_disabled_in_your_device_firmware(),
                                                strings.failed_to_export_private_key(), disabledAnswerDuration);
        });
        co_return;
    }
    co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_export_private_key()); });
}

OwnedTask<void> ManageIdentityKeyScreenState::writeKey(QString text) {
    const AppLocalizations &strings = R::strings();
    const std::exception_ptr failure = co_await call([&] {
        return failureOf([&]() -> OwnedTask<void> {
            // Decoding happens inside the caught part and before the request: a malformed key is
            // reported like any failed import, and nothing is sent to the radio.
            const QByteArray key = decodeKey(text);
            co_await call([&] { return ConnectionManager::connection().importPrivateKey(key); });
        });
    });
    if (!failure) {
        // The field is emptied on success only. After a failure the text stays, so the user can
        // correct it and try again.
        setKeyText(QString());
        co_await call([&] {
            return DialogUtil::showSuccessMessage(strings.private_key_imported_successfully() + QLatin1Char(' ') +
                                                  strings.your_device_identity_has_been_updated());
        });
    } else if (isDisabledAnswer(failure)) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.importing_private_keys_is_disabled_in_your_device_firmware(),
                                                strings.failed_to_import_private_key(), disabledAnswerDuration);
        });
    } else {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_import_private_key()); });
    }
}
