#pragma once

#include "support/fake_radio.h"

#include <QString>

// A fake radio set up from a scenario document (JSON): the members of
// FakeRadioState by name (keys, secrets and paths in hex; contacts and
// channel slots as objects of their fields; waiting messages as objects of
// the arguments of FakeRadioFrames::contactMessage, with "keyPrefix", or
// channelMessage, with "channelIdx"), plus "replies" (command code to a list
// of hex frames, or "silent") and "pushes" (objects of "delayMs" and "frame"
// in hex, and "repeatEveryMs" to send it again at that interval); "trace"
// (an object of "delayMs", "snrs" in quarter dB, the last repeating, and
// "finalSnr", or "silent"); "noiseFloors" (dBm, answered in turn);
// "discoverableNodes" (objects of "publicKey" in hex, kept at the length
// given, "type", "snr" and "localSnr" in dB, "regions" and "ownerInfo"
// "name\nline|line"); "privateKey" (hex, or "disabled" for firmware that
// neither exports nor imports it). Throws std::invalid_argument for a
// document it cannot read.
namespace FakeRadioScenario {
void apply(const QByteArray &document, FakeRadio &radio);
// Acts on one instruction for the running radio (a JSON object): its
// "waitingMessages", written as in a scenario, join the end of the queue,
// then its "push", a hex frame, is sent at once. Throws std::invalid_argument
// for an instruction it cannot read.
void instruct(const QByteArray &instruction, FakeRadio &radio);
} // namespace FakeRadioScenario
