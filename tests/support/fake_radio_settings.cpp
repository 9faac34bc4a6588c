// The fake radio's settings commands: each keeps in the state what it reads
// and writes.

#include "support/fake_radio.h"

#include "io/buffer_writer.h"
#include "support/fake_radio_frames.h"

namespace {
constexpr int kSettingUnsupported = 1;
constexpr int kSettingRefused = 6;
constexpr int kCustomVarsResponse = 21;
constexpr int kAutoAddConfigResponse = 25;
constexpr int kAllowedRepeatFreqResponse = 26;
} // namespace

// The returned lambdas capture `this`, so they read and write `_state` when a frame arrives, not
// when the handler is looked up, and must not outlive the radio. Byte 0 of a frame is the command
// code, so arguments start at byte 1 and the size checks count it.
FakeRadio::Handler FakeRadio::settingsHandler(int commandCode) {
    using namespace FakeRadioFrames;
    switch (commandCode) {
    case 19: // reboot: recorded, never answered
        return [](const QByteArray &) {};
    case 12: // set transmit power
        return [this](const QByteArray &frame) {
            if (frame.size() < 2) return send(error(kSettingRefused));
            // The signed cast keeps negative powers: byte 0xF7 is stored as -9, not 247.
            _state.txPower = int8_t(frame.at(1));
            send(ok());
        };
    case 38: // set other parameters
        return [this](const QByteArray &frame) {
            // The length is checked before the first assignment, so a refused frame changes none
            // of the four fields. Bytes past the fifth are ignored.
            if (frame.size() < 5) return send(error(kSettingRefused));
            _state.manualAddContacts = uint8_t(frame.at(1));
            _state.telemetryModes = uint8_t(frame.at(2));
            _state.advertLocationPolicy = uint8_t(frame.at(3));
            _state.multiAcks = uint8_t(frame.at(4));
            send(ok());
        };
    case 40: // get custom variables: "name:value,name:value"
        return [this](const QByteArray &) {
            QStringList pieces;
            // `std::as_const` keeps the range loop from detaching the shared Qt list.
            for (const auto &[name, value] : std::as_const(_state.customVars))
                pieces.append(name + QLatin1Char(':') + value);
            send(response(kCustomVarsResponse, pieces.join(QLatin1Char(',')).toUtf8()));
        };
    case 41: // set custom variable: "name:value"
        return [this](const QByteArray &frame) {
            const QString text = QString::fromUtf8(frame.mid(1));
            // Only the first colon separates, so "a:b:c" stores the value "b:c" under "a".
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            // Refuses both a missing colon (-1) and an empty name (0). An empty value, as in "a:",
            // is accepted.
            if (colon <= 0) return send(error(kSettingRefused));
            const QString name = text.left(colon);
            auto existing = std::find_if(_state.customVars.begin(), _state.customVars.end(),
                                         [&name](const auto &entry) { return entry.first == name; });
            // An existing variable is overwritten in place, so it keeps its position in the list
            // that command 40 reports; a new one goes to the end.
            if (existing != _state.customVars.end()) {
                existing->second = text.mid(colon + 1);
            } else {
                _state.customVars.append({name, text.mid(colon + 1)});
            }
            send(ok());
        };
    case 58: // set auto-add configuration: flags, hop limit
        return [this](const QByteArray &frame) {
            if (frame.size() < 3) return send(error(kSettingRefused));
            // This always sets a hop limit, so command 59 then answers with two bytes. The
            // one-byte answer needs a state whose `maxHops` was left empty.
            _state.autoAdd = FakeRadioState::AutoAdd{uint8_t(frame.at(1)), uint8_t(frame.at(2))};
            send(ok());
        };
    case 59: // get auto-add configuration
        return [this](const QByteArray &) {
            if (!_state.autoAdd) return send(error(kSettingUnsupported));
            QByteArray body(1, char(_state.autoAdd->flags));
            if (_state.autoAdd->maxHops) body.append(char(*_state.autoAdd->maxHops));
            send(response(kAutoAddConfigResponse, body));
        };
    case 60: // allowed repeat frequencies: lower and upper kHz per range
        return [this](const QByteArray &) {
            BufferWriter body;
            // A range takes eight bytes, lower bound first; with no ranges the response has an
            // empty body.
            for (const FakeRadioState::FrequencyRange &range : std::as_const(_state.allowedRepeatRanges))
                body.writeUInt32LE(range.lower).writeUInt32LE(range.upper);
            send(response(kAllowedRepeatFreqResponse, body.toBytes()));
        };
    default: return {};
    }
}
