// The fake radio's own advert export and its signing, as a companion radio
// answers them: the advert carries a stand-in signature and the signature is
// a stand-in too (the first half the SHA-256 of the data, the second that of
// the data followed by "x"), so that a test can tell which bytes were signed.
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"
#include "utils/crypto_util.h"

#include <QtEndian>

namespace {
constexpr int kNoSuchContact = 2;
constexpr int kAdvertHasPosition = 0x10;
constexpr int kAdvertHasName = 0x80;
// The most data the radio signs in one go, as it reports it.
constexpr uint32_t kMostSignedBytes = 2048;

QByteArray littleEndian32(uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An advert payload: key, time stamp, a stand-in signature, then the flags
// with the type, the position when there is one and the name.
QByteArray advertOf(const QByteArray &publicKey, uint32_t time, int type, int32_t latitude, int32_t longitude,
                    const QString &name) {
    const bool hasPosition = latitude != 0 || longitude != 0;
    QByteArray advert = publicKey + littleEndian32(time) + QByteArray(64, '\x5C');
    advert.append(char((type & 0x0F) | kAdvertHasName | (hasPosition ? kAdvertHasPosition : 0)));
    if (hasPosition) advert += littleEndian32(uint32_t(latitude)) + littleEndian32(uint32_t(longitude));
    return advert + name.toUtf8();
}
} // namespace

FakeRadio::Handler FakeRadio::signingHandler(int commandCode) {
    using namespace FakeRadioFrames;
    switch (commandCode) {
    case 17: // export a contact's advert; the own one without a key
        return [this](const QByteArray &frame) {
            if (frame.size() == 1) {
                return send(response(11, advertOf(_state.publicKey, _state.time, _state.advertType,
                                                  _state.advertLatitude, _state.advertLongitude, _state.name)));
            }
            const QByteArray key = frame.mid(1, 32);
            for (const FakeRadioContact &contact : _state.contacts) {
                if (contact.publicKey == key) {
                    return send(response(11, advertOf(key, contact.lastAdvert, contact.type, contact.latitude,
                                                      contact.longitude, contact.name)));
                }
            }
            send(error(kNoSuchContact));
        };
    case 33: // start signing
        return [this](const QByteArray &) {
            _signing.clear();
            send(response(19, QByteArray(1, '\0') + littleEndian32(kMostSignedBytes)));
        };
    case 34: // a chunk of the data to sign
        return [this](const QByteArray &frame) {
            _signing += frame.mid(1);
            send(ok());
        };
    case 35: // finish: the signature
        return [this](const QByteArray &) {
            send(response(20, CryptoUtil::sha256(_signing) + CryptoUtil::sha256(_signing + 'x')));
        };
    default: return {};
    }
}
