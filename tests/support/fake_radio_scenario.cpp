/*
 * Fills a FakeRadio from JSON text. apply takes the whole scenario, first the state and then the
 * scripted replies per command, while instruct takes small changes for a radio that already
 * exists. Both go through the same helpers, which build one struct from one JSON object and leave
 * a field at its present value when its member is absent. Failures come out as
 * std::invalid_argument, and whatever was set before the failure stays set.
 */
#include "support/fake_radio_scenario.h"

#include "support/fake_radio_frames.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace {
using Json = nlohmann::json;

QString text(const Json &value) { return QString::fromStdString(value.get<std::string>()); }
// fromHex skips characters that are not hex digits, so bytes may be grouped with spaces: "01 ff"
// gives two bytes.
QByteArray bytes(const Json &value) { return QByteArray::fromHex(value.get<std::string>().c_str()); }
QList<int> intList(const Json &value) {
    const auto numbers = value.get<std::vector<int>>();
    return QList<int>(numbers.begin(), numbers.end());
}

// Lets read tell an optional field from a plain one at compile time, since only the optional one
// can take null.
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

// Copies one member into a field, choosing the conversion by the field's type. An absent member
// leaves the field alone, so the struct's own initial value is the default; a member of the wrong
// type throws.
template <typename T> void read(const Json &object, const char *name, T &field) {
    if (!object.contains(name)) return;
    const Json &value = object.at(name);
    if constexpr (IsOptional<T>::value) {
        // null: the radio leaves the value out.
        if (value.is_null()) {
            field.reset();
        } else {
            // Reads again with the inner type, so that a QString or QByteArray inside an optional
            // gets the same text or hex conversion as a plain one.
            typename T::value_type present{};
            read(object, name, present);
            field = present;
        }
    } else if constexpr (std::is_same_v<T, QString>) {
        field = text(value);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        field = bytes(value);
    } else {
        field = value.get<T>();
    }
}

FakeRadioContact contactOf(const Json &object) {
    FakeRadioContact contact;
    read(object, "publicKey", contact.publicKey);
    read(object, "type", contact.type);
    read(object, "flags", contact.flags);
    read(object, "outPathLen", contact.outPathLen);
    read(object, "outPath", contact.outPath);
    // Brings the path to exactly 64 bytes, also when the scenario gives none: 3 bytes get 61
    // zeros, and a longer path is cut. outPathLen is not worked out from it and has to be given
    // separately.
    contact.outPath = contact.outPath.leftJustified(64, '\0', true);
    read(object, "name", contact.name);
    read(object, "lastAdvert", contact.lastAdvert);
    read(object, "latitude", contact.latitude);
    read(object, "longitude", contact.longitude);
    read(object, "lastModified", contact.lastModified);
    return contact;
}

// Builds the finished frame that is queued for the app. keyPrefix is looked at first, so an object
// with both members becomes a direct message. The text is required; the type and the timestamp
// default to 0.
QByteArray waitingMessageOf(const Json &object) {
    if (object.contains("keyPrefix")) {
        QByteArray author;
        read(object, "roomPostAuthorPrefix", author);
        // The default's type decides what value returns: 0u reads the timestamp as unsigned, where
        // a plain 0 would read it as int and not hold values above 2147483647.
        return FakeRadioFrames::contactMessage(bytes(object.at("keyPrefix")), object.value("txtType", 0),
                                               object.value("senderTimestamp", 0u), text(object.at("text")), author);
    }
    if (object.contains("channelIdx"))
        return FakeRadioFrames::channelMessage(object.at("channelIdx").get<int>(), object.value("senderTimestamp", 0u),
                                               text(object.at("text")));
    throw std::invalid_argument("a waiting message needs keyPrefix or channelIdx");
}

// The radio's settings commands and its own command line.
void applySettingsState(const Json &document, FakeRadioState &state) {
    read(document, "defaultFloodScopeName", state.defaultFloodScopeName);
    read(document, "defaultFloodScopeKey", state.defaultFloodScopeKey);
    if (document.contains("localCliReplies")) {
        for (const auto &[command, reply] : document.at("localCliReplies").items())
            state.localCliReplies.insert(QString::fromStdString(command), text(reply));
    }
    read(document, "localCliDefaultReply", state.localCliDefaultReply);
    if (document.contains("localCliValues")) {
        for (const auto &[name, value] : document.at("localCliValues").items())
            state.localCliValues.insert(QString::fromStdString(name), text(value));
    }
    if (document.contains("localCliErrors")) {
        for (const auto &[command, code] : document.at("localCliErrors").items())
            state.localCliErrors.insert(QString::fromStdString(command), code.get<int>());
    }
    if (document.contains("allowedRepeatRanges")) {
        // Each range is an array of two numbers; at throws when one is missing instead of reading
        // past the end.
        for (const Json &range : document.at("allowedRepeatRanges"))
            state.allowedRepeatRanges << FakeRadioState::FrequencyRange{range.at(0).get<uint32_t>(),
                                                                        range.at(1).get<uint32_t>()};
    }
    if (document.contains("customVars")) {
        // Pairs in an array keep the order they are written in, while an object would come out of
        // the parser sorted by key.
        for (const Json &entry : document.at("customVars"))
            state.customVars << std::pair(text(entry.at(0)), text(entry.at(1)));
    }
    if (document.contains("autoAdd")) {
        const Json &autoAdd = document.at("autoAdd");
        // Starts from a fresh config, so a member left out gets the struct's initial value, not
        // the one the state held before.
        FakeRadioState::AutoAdd config;
        read(autoAdd, "flags", config.flags);
        read(autoAdd, "maxHops", config.maxHops);
        state.autoAdd = config;
    }
    // Hex, or "disabled" for firmware without the key's export and import.
    if (document.contains("privateKey")) {
        const Json &key = document.at("privateKey");
        // Has to be tested before the hex conversion, which would not fail on this word: it would
        // keep the digits d, a, b, e, d and make a three-byte key of them.
        if (key.is_string() && key.get<std::string>() == "disabled")
            state.privateKey.reset();
        else
            state.privateKey = bytes(key);
    }
}

// Unlike read on an optional field, null leaves the field as it is instead of resetting it.
template <typename T> void readOptional(const Json &object, const char *name, std::optional<T> &field) {
    if (!object.contains(name) || object.at(name).is_null()) return;
    T value{};
    read(object, name, value);
    field = value;
}

// The member `name`, or an empty object or array.
const Json &member(const Json &object, const char *name, const Json &empty) {
    return object.contains(name) ? object.at(name) : empty;
}

FakeRemoteNode remoteNodeOf(const Json &object) {
    static const Json noList = Json::array();
    static const Json noMap = Json::object();
    FakeRemoteNode node;
    read(object, "adminPassword", node.adminPassword);
    readOptional(object, "guestPassword", node.guestPassword);
    readOptional(object, "clock", node.clock);
    readOptional(object, "permissions", node.permissions);
    readOptional(object, "level", node.level);
    read(object, "status", node.status);
    if (object.contains("telemetry")) {
        const std::string telemetry = object.at("telemetry").get<std::string>();
        // The word has to be caught before fromHex, which would turn "error" into the single byte
        // 0x0e.
        node.telemetryFails = telemetry == "error";
        if (!node.telemetryFails) node.telemetry = QByteArray::fromHex(telemetry.c_str());
    }
    for (const Json &entry : member(object, "accessList", noList))
        node.accessList << FakeRemoteNode::AccessEntry{bytes(entry.at("keyPrefix")), entry.value("permissions", 0)};
    for (const Json &entry : member(object, "neighbours", noList))
        node.neighbours << FakeRemoteNode::Neighbour{bytes(entry.at("keyPrefix")), entry.value("heardSecondsAgo", 0u),
                                                     entry.value("snr", 0)};
    read(object, "ownerText", node.ownerText);
    // A null reply is stored as an entry without text and makes the node ignore that command.
    // Leaving the command out is different: it then goes on to the prefixes, the built-in commands
    // and the default reply.
    for (const auto &[command, reply] : member(object, "cliReplies", noMap).items())
        node.cliReplies.insert(QString::fromStdString(command),
                               reply.is_null() ? std::optional<QString>() : std::optional<QString>(text(reply)));
    // Null is not accepted here: text throws on anything but a string.
    for (const auto &[prefix, reply] : member(object, "cliReplyPrefixes", noMap).items())
        node.cliReplyPrefixes.insert(QString::fromStdString(prefix), text(reply));
    for (const auto &[key, value] : member(object, "settings", noMap).items())
        node.settings.insert(QString::fromStdString(key), text(value));
    for (const Json &region : member(object, "regions", noList))
        node.regions << FakeRemoteNode::Region{text(region.at("name")), region.value("floodAllowed", true)};
    read(object, "defaultRegion", node.defaultRegion);
    readOptional(object, "defaultReply", node.defaultReply);
    // The words are those the handlers pass to remoteNode, such as "login" or "cli"; each silences
    // only its own kind of request.
    for (const Json &kind : member(object, "silent", noList))
        node.silent.insert(text(kind));
    return node;
}

FakeRadioDiscoverableNode discoverableNodeOf(const Json &object) {
    FakeRadioDiscoverableNode node;
    read(object, "publicKey", node.publicKey);
    read(object, "type", node.type);
    read(object, "snr", node.snr);
    read(object, "localSnr", node.localSnr);
    if (object.contains("regions")) {
        for (const Json &name : object.at("regions"))
            node.regionNames << text(name);
    }
    read(object, "ownerInfo", node.ownerInfo);
    return node;
}

// Lays the scenario over the state the radio already has. Contacts, channels and discoverable
// nodes replace the present ones, whereas waiting messages, replies, advert paths, remote nodes
// and pushes are added.
void applyState(const Json &document, FakeRadioState &state) {
    read(document, "firmwareProtocolVersion", state.firmwareProtocolVersion);
    read(document, "maxContactsHalf", state.maxContactsHalf);
    read(document, "blePin", state.blePin);
    read(document, "firmwareBuildDate", state.firmwareBuildDate);
    read(document, "manufacturerModel", state.manufacturerModel);
    read(document, "firmwareVersion", state.firmwareVersion);
    read(document, "clientRepeat", state.clientRepeat);
    read(document, "pathHashMode", state.pathHashMode);
    read(document, "advertType", state.advertType);
    read(document, "txPower", state.txPower);
    read(document, "maxTxPower", state.maxTxPower);
    read(document, "publicKey", state.publicKey);
    read(document, "advertLatitude", state.advertLatitude);
    read(document, "advertLongitude", state.advertLongitude);
    read(document, "multiAcks", state.multiAcks);
    read(document, "advertLocationPolicy", state.advertLocationPolicy);
    read(document, "telemetryModes", state.telemetryModes);
    read(document, "manualAddContacts", state.manualAddContacts);
    read(document, "radioFrequencyKhz", state.radioFrequencyKhz);
    read(document, "radioBandwidthHz", state.radioBandwidthHz);
    read(document, "radioSpreadingFactor", state.radioSpreadingFactor);
    read(document, "radioCodingRate", state.radioCodingRate);
    read(document, "name", state.name);
    read(document, "time", state.time);
    if (document.contains("clockOffsetSeconds"))
        state.clockOffsetSeconds = document.at("clockOffsetSeconds").get<int64_t>();
    read(document, "batteryMilliVolts", state.batteryMilliVolts);
    read(document, "storageUsedKb", state.storageUsedKb);
    read(document, "storageTotalKb", state.storageTotalKb);
    read(document, "nextAckCode", state.nextAckCode);
    read(document, "suggestedTimeoutMs", state.suggestedTimeoutMs);
    read(document, "confirmSends", state.confirmSends);
    if (document.contains("contacts")) {
        // Cleared only when the member is present, so an empty array gives a radio without
        // contacts and a missing one keeps those it had.
        state.contacts.clear();
        for (const Json &contact : document.at("contacts"))
            state.contacts << contactOf(contact);
    }
    if (document.contains("channels")) {
        // The slots are appended in order, so a channel's place in the array is its place in the
        // state's list.
        state.channels.clear();
        for (const Json &slot : document.at("channels")) {
            FakeRadioChannel channel;
            read(slot, "name", channel.name);
            read(slot, "secret", channel.secret);
            state.channels << channel;
        }
    }
    if (document.contains("waitingMessages")) {
        for (const Json &message : document.at("waitingMessages"))
            state.waitingMessages << waitingMessageOf(message);
    }
    if (document.contains("cliReplies")) {
        for (const auto &[command, reply] : document.at("cliReplies").items())
            state.cliReplies.insert(QString::fromStdString(command), text(reply));
    }
    if (document.contains("advertPaths")) {
        for (const auto &[key, heard] : document.at("advertPaths").items()) {
            FakeRadioState::HeardAdvertPath path;
            read(heard, "pathLen", path.pathLen);
            read(heard, "path", path.path);
            // Keys are written in hex and stored as bytes, so upper and lower case spell the same
            // key.
            state.advertPaths.insert(QByteArray::fromHex(QByteArray::fromStdString(key)), path);
        }
    }
    applySettingsState(document, state);
    if (document.contains("remoteNodes")) {
        // The key must be given in full. The login, status, telemetry and binary handlers look for
        // a stored key that starts with the 32 bytes from the frame, which a shorter one cannot
        // do; only command lines arrive with a prefix.
        for (const auto &[key, node] : document.at("remoteNodes").items())
            state.remoteNodes.insert(QByteArray::fromHex(QByteArray::fromStdString(key)), remoteNodeOf(node));
    }
    if (document.contains("pushes")) {
        // The delay and the frame are required and throw when absent; only the repeat interval may
        // be left out.
        for (const Json &push : document.at("pushes"))
            state.pushes << FakeRadioState::TimedPush{push.at("delayMs").get<int>(), bytes(push.at("frame")),
                                                      push.value("repeatEveryMs", 0)};
    }
    if (document.contains("trace")) {
        const Json &trace = document.at("trace");
        // Either the word "silent" or an object. In the object a member left out keeps the state's
        // present value; any other string makes value throw.
        if (trace.is_string() && trace.get<std::string>() == "silent") {
            state.trace.silent = true;
        } else {
            state.trace.delayMs = trace.value("delayMs", state.trace.delayMs);
            if (trace.contains("snrs")) state.trace.snrs = intList(trace.at("snrs"));
            state.trace.finalSnr = trace.value("finalSnr", state.trace.finalSnr);
        }
    }
    if (document.contains("noiseFloors")) state.noiseFloors = intList(document.at("noiseFloors"));
    if (document.contains("discoverableNodes")) {
        state.discoverableNodes.clear();
        for (const Json &node : document.at("discoverableNodes"))
            state.discoverableNodes << discoverableNodeOf(node);
    }
}

// Without the object check a scenario such as [] would pass unnoticed, because contains simply
// answers false on an array.
Json parseObject(const QByteArray &text) {
    const Json document = Json::parse(text.toStdString());
    if (!document.is_object()) throw std::invalid_argument("not a JSON object");
    return document;
}
} // namespace

void FakeRadioScenario::apply(const QByteArray &text, FakeRadio &radio) {
    try {
        const Json document = parseObject(text);
        applyState(document, radio.state());
        if (document.contains("replies")) {
            for (const auto &[code, replies] : document.at("replies").items()) {
                // JSON keys are strings, so the command code is written as "26" and converted
                // here. A key that does not start with a number throws.
                const int command = std::stoi(code);
                if (replies.is_string() && replies.get<std::string>() == "silent") {
                    radio.ignore(command);
                    continue;
                }
                QList<QByteArray> frames;
                // A lone string is iterated as one element, so "00" works like ["00"].
                for (const Json &frame : replies)
                    frames << bytes(frame);
                radio.setReplies(command, frames);
            }
        }
    } catch (const std::invalid_argument &) {
        // Passed on unchanged to keep its message; the handler below turns the parser's and the
        // library's other exceptions into the same type, so callers need to catch only one.
        throw;
    } catch (const std::exception &error) {
        throw std::invalid_argument(error.what());
    }
}

// Acts on waitingMessages and push and ignores other members. Unlike a remote node's reply, a
// message queued here is not announced to the app by itself.
void FakeRadioScenario::instruct(const QByteArray &text, FakeRadio &radio) {
    try {
        const Json instruction = parseObject(text);
        if (instruction.contains("waitingMessages")) {
            for (const Json &message : instruction.at("waitingMessages"))
                radio.state().waitingMessages << waitingMessageOf(message);
        }
        // Comes after the queueing, so one instruction can add a message and send the push that
        // announces it, in the order the app needs.
        if (instruction.contains("push")) radio.send(bytes(instruction.at("push")));
    } catch (const std::invalid_argument &) {
        throw;
    } catch (const std::exception &error) {
        throw std::invalid_argument(error.what());
    }
}
