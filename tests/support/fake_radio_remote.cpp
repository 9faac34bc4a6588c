// The fake radio's remote nodes: what the mesh answers to logins, status,
// telemetry, binary requests and command lines sent to a node of
// FakeRadioState::remoteNodes, after the radio's own sent response.

#include "support/fake_radio.h"

#include "io/buffer_writer.h"
#include "support/fake_radio_frames.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
constexpr int kNodeKeyPrefixSize = 6;
constexpr int kNeighboursRequest = 6;
constexpr int kAccessListRequest = 5;
constexpr int kOwnerInfoRequest = 7;
constexpr int kNotARemoteNode = 1;
constexpr int kRemoteRefusal = 2;

// The optional fields have no markers, only positions, so the first absent one ends the frame: 8
// bytes without a clock, 12 with it, 13 with permissions, 14 with the level too. A level set
// without permissions is therefore not sent.
QByteArray loginPush(const QByteArray &key, int isAdmin, const FakeRemoteNode &node) {
    BufferWriter writer;
    writer.writeByte(133).writeByte(isAdmin).writeBytes(key.left(kNodeKeyPrefixSize));
    if (!node.clock) return writer.toBytes();
    writer.writeUInt32LE(*node.clock);
    if (!node.permissions) return writer.toBytes();
    writer.writeByte(*node.permissions);
    if (node.level) writer.writeByte(*node.level);
    return writer.toBytes();
}

// Neighbours in the order the request asks: 0 newest first, 1 oldest first,
// 2 strongest first, 3 weakest first.
QList<FakeRemoteNode::Neighbour> ordered(QList<FakeRemoteNode::Neighbour> neighbours, int order) {
    using N = FakeRemoteNode::Neighbour;
    // The list came in by value, so the node keeps its own order. The stable sort keeps equal
    // neighbours in that order, so pages fetched by separate requests fit together without repeats
    // or gaps.
    const auto by = [&](auto less) { std::stable_sort(neighbours.begin(), neighbours.end(), less); };
    switch (order) {
    // The field is an age, so the larger number is the older one: with ages 10 and 300, order 1
    // puts 300 first.
    case 1: by([](const N &a, const N &b) { return a.heardSecondsAgo > b.heardSecondsAgo; }); break;
    case 2: by([](const N &a, const N &b) { return a.snrQuarters > b.snrQuarters; }); break;
    case 3: by([](const N &a, const N &b) { return a.snrQuarters < b.snrQuarters; }); break;
    default: by([](const N &a, const N &b) { return a.heardSecondsAgo < b.heardSecondsAgo; }); break;
    }
    return neighbours;
}

// Builds one page of the neighbour list. The request must have at least 7 bytes, which the binary
// handler checks before the call; the tag at its end is not read here.
QByteArray neighboursPage(const FakeRemoteNode &node, const QByteArray &request) {
    // [6, 0, count, offset u16, order, prefix length, tag u32]
    const int count = uint8_t(request.at(2));
    // Low byte first, each byte made unsigned before the shift because char may be signed: 0x2C
    // 0x01 gives 44 + 256 = 300.
    const int offset = uint8_t(request.at(3)) | (uint8_t(request.at(4)) << 8);
    const int order = uint8_t(request.at(5));
    const int prefixLength = uint8_t(request.at(6));
    const auto sorted = ordered(node.neighbours, order);
    // mid clips to the list: of 5 neighbours, offset 4 and count 10 give one, and an offset past
    // the end gives an empty page.
    const auto page = sorted.mid(offset, count);
    BufferWriter writer;
    // The total comes before the size of this page, so the requester can tell whether to ask for
    // more.
    writer.writeUInt16LE(node.neighbours.size()).writeUInt16LE(page.size());
    for (const auto &neighbour : page) {
        // Each record must take exactly prefixLength + 5 bytes, since nothing separates them: a
        // longer key is cut and a shorter one filled with zeros. The mask keeps a negative SNR as
        // its two's complement byte, so -10 goes out as 246.
        writer.writeBytes(neighbour.keyPrefix.left(prefixLength).leftJustified(prefixLength, '\0'))
            .writeUInt32LE(neighbour.heardSecondsAgo)
            .writeByte(neighbour.snrQuarters & 0xFF);
    }
    return writer.toBytes();
}

// Fixed records of 7 bytes, six of key and one of permissions. An entry with an empty key still
// takes its record, with zeros for the key.
QByteArray accessList(const FakeRemoteNode &node) {
    BufferWriter writer;
    for (const auto &entry : node.accessList)
        writer.writeBytes(entry.keyPrefix.left(kNodeKeyPrefixSize).leftJustified(kNodeKeyPrefixSize, '\0'))
            .writeByte(entry.permissions);
    return writer.toBytes();
}

QString regionNames(const FakeRemoteNode &node, bool floodAllowed) {
    QStringList names;
    for (const auto &region : node.regions) {
        if (region.floodAllowed == floodAllowed) names << region.name;
    }
    return names.isEmpty() ? QStringLiteral("-none-") : names.join(QLatin1Char(','));
}

// One line per neighbour, newest first, with the whole stored key prefix and the SNR number
// unscaled: a stored 26 is printed as 26.
QString neighboursText(const FakeRemoteNode &node) {
    if (node.neighbours.isEmpty()) return QStringLiteral("-none-");
    QStringList lines;
    for (const auto &neighbour : ordered(node.neighbours, 0))
        lines << QStringLiteral("%1:%2:%3")
                     .arg(QString::fromLatin1(neighbour.keyPrefix.toHex()))
                     .arg(neighbour.heardSecondsAgo)
                     .arg(neighbour.snrQuarters);
    return lines.join(QLatin1Char('\n'));
}

const QString kOk = QStringLiteral("OK");

// The region commands of a node; none for a command that is not one.
std::optional<QString> regionCommand(FakeRemoteNode &node, const QString &command) {
    // The iterator points into the node's own list, so the commands below change the node through
    // it. It must not be used after an append or erase.
    const auto named = [&](const QString &name) {
        return std::find_if(node.regions.begin(), node.regions.end(),
                            [&](const FakeRemoteNode::Region &region) { return region.name == name; });
    };
    if (command == QLatin1String("region list allowed")) return regionNames(node, true);
    if (command == QLatin1String("region list denied")) return regionNames(node, false);
    if (command == QLatin1String("region save")) return kOk;
    if (command == QLatin1String("region default"))
        return QStringLiteral("default scope is ") +
               (node.defaultRegion.isEmpty() ? QStringLiteral("<null>") : QLatin1Char('#') + node.defaultRegion);
    for (const QString &verb : {QStringLiteral("region allowf "), QStringLiteral("region denyf ")}) {
        if (!command.startsWith(verb)) continue;
        const auto region = named(command.mid(verb.size()));
        if (region == node.regions.end()) return QStringLiteral("Err - unknown region");
        // Looks at the verb, not the whole command, so a region whose name contains "allowf" can
        // still be denied.
        region->floodAllowed = verb.contains(QLatin1String("allowf"));
        return kOk;
    }
    if (command.startsWith(QLatin1String("region remove "))) {
        const auto region = named(command.mid(14));
        if (region == node.regions.end()) return QStringLiteral("Err - unknown region");
        node.regions.erase(region);
        return kOk;
    }
    if (command.startsWith(QLatin1String("region put "))) {
        // Names are stored without the leading '#', so "region put #north" and "region put north"
        // mean the same region. One already in the list is not added twice and keeps its flood
        // setting.
        const QString name = command.mid(11).remove(QRegularExpression(QStringLiteral("^#")));
        if (named(name) == node.regions.end()) node.regions.append({name, true});
        return QStringLiteral("OK - added (flood allowed)");
    }
    if (command.startsWith(QLatin1String("region default "))) {
        const QString name = command.mid(15);
        // Kept without the '#', which the bare "region default" puts back in its answer; "<null>"
        // clears the default. The reply repeats the name as it was typed.
        node.defaultRegion = name == QLatin1String("<null>")
                                 ? QString()
                                 : QString(name).remove(QRegularExpression(QStringLiteral("^#")));
        return QStringLiteral("OK - default scope is now ") + name;
    }
    return std::nullopt;
}

// The stateful commands a node knows; none for any other.
std::optional<QString> builtInCommand(FakeRemoteNode &node, const QString &command) {
    // An unknown key gives no reply here, which lets answerRemoteNodeCommand fall back to the
    // node's default reply.
    if (command.startsWith(QLatin1String("get "))) {
        const auto value = node.settings.constFind(command.mid(4));
        if (value != node.settings.constEnd()) return *value;
        return std::nullopt;
    }
    if (command.startsWith(QLatin1String("set "))) {
        const QString rest = command.mid(4);
        const auto space = rest.indexOf(QLatin1Char(' '));
        // Needs a key and a space after it. "set name A B" stores "A B" under "name", because only
        // the first space splits; "set name" is not taken as a command.
        if (space <= 0) return std::nullopt;
        node.settings.insert(rest.left(space), rest.mid(space + 1));
        return kOk;
    }
    if (command.startsWith(QLatin1String("password "))) {
        // Takes effect at once: the login handler compares with this same field.
        node.adminPassword = command.mid(9);
        return QStringLiteral("password now: ") + node.adminPassword;
    }
    if (command == QLatin1String("neighbors")) return neighboursText(node);
    if (command.startsWith(QLatin1String("neighbor.remove"))) {
        // The bare form, with or without its space, removes every neighbour.
        const QByteArray prefix = QByteArray::fromHex(command.mid(15).trimmed().toLatin1());
        // An empty prefix is the start of every key, which is what makes the bare form clear the
        // list.
        node.neighbours.removeIf(
            [&](const FakeRemoteNode::Neighbour &neighbour) { return neighbour.keyPrefix.startsWith(prefix); });
        return kOk;
    }
    if (command.startsWith(QLatin1String("setperm "))) {
        const QStringList parts = command.mid(8).split(QLatin1Char(' '));
        if (parts.size() != 2) return QStringLiteral("Err - bad params");
        const QByteArray prefix = QByteArray::fromHex(parts[0].toLatin1()).left(kNodeKeyPrefixSize);
        const int permissions = parts[1].toInt();
        auto &list = node.accessList;
        // Without the isEmpty test an empty prefix would match the first entry, whoever it belongs
        // to.
        auto entry = std::find_if(list.begin(), list.end(), [&](const FakeRemoteNode::AccessEntry &e) {
            return !prefix.isEmpty() && e.keyPrefix.startsWith(prefix);
        });
        // Zero permissions blank the entry in place instead of erasing it, so the entries after it
        // keep their positions in the access list answer.
        if (permissions == 0) {
            if (entry != list.end()) *entry = {};
        } else if (entry != list.end()) {
            entry->permissions = permissions;
        } else {
            list.append({prefix, permissions});
        }
        return kOk;
    }
    return regionCommand(node, command);
}
} // namespace

// Finds the first node whose key starts with the given bytes. Null means either no such node or
// one that is silent for this kind of request; callers that must tell them apart ask isRemoteNode
// first. The pointer leads into _state.remoteNodes and lasts only until that container changes.
FakeRemoteNode *FakeRadio::remoteNode(const QByteArray &keyOrPrefix, const QString &kind) {
    if (keyOrPrefix.isEmpty()) return nullptr;
    for (auto it = _state.remoteNodes.begin(); it != _state.remoteNodes.end(); ++it) {
        if (!it.key().startsWith(keyOrPrefix)) continue;
        return it->silent.contains(kind) ? nullptr : &*it;
    }
    return nullptr;
}

// Ignores the silent setting on purpose of its callers: an unknown key gets an error, while a
// silent node gets the sent response and then nothing.
bool FakeRadio::isRemoteNode(const QByteArray &keyOrPrefix) const {
    return std::any_of(_state.remoteNodes.keyBegin(), _state.remoteNodes.keyEnd(),
                       [&](const QByteArray &key) { return !keyOrPrefix.isEmpty() && key.startsWith(keyOrPrefix); });
}

// Gives the handler for a command addressed to a remote node, or an empty one for other codes. The
// handlers capture this, so they must not outlive the radio.
FakeRadio::Handler FakeRadio::remoteNodeHandler(int commandCode) {
    using namespace FakeRadioFrames;
    // Each sent response takes the next ack code, so no two requests share one until the counter
    // wraps.
    const auto sentNow = [this] { send(sent(0, _state.nextAckCode++, _state.suggestedTimeoutMs)); };
    switch (commandCode) {
    case 26:
        return [this, sentNow](const QByteArray &frame) { // login: key, password
            const QByteArray key = frame.mid(1, 32);
            if (!isRemoteNode(key)) return send(error(kNotARemoteNode));
            sentNow();
            const FakeRemoteNode *node = remoteNode(key, QStringLiteral("login"));
            if (!node) return;
            const QString password = QString::fromUtf8(frame.mid(33));
            // The admin password is tried first, so a guest password equal to it logs in as admin.
            // A wrong password gets no push, and the app sees only the sent response.
            if (password == node->adminPassword) return send(loginPush(key, 1, *node));
            if (node->guestPassword && password == *node->guestPassword) send(loginPush(key, 0, *node));
        };
    case 27:
        return [this, sentNow](const QByteArray &frame) { // status: key
            const QByteArray key = frame.mid(1, 32);
            if (!isRemoteNode(key)) return send(error(kNotARemoteNode));
            sentNow();
            if (const FakeRemoteNode *node = remoteNode(key, QStringLiteral("status")))
                send(statusResponse(key, node->status));
        };
    case 39:
        return [this, sentNow](const QByteArray &frame) { // telemetry: three zero bytes, key
            const QByteArray key = frame.mid(4, 32);
            if (!isRemoteNode(key)) return send(error(kNotARemoteNode));
            const FakeRemoteNode *node = remoteNode(key, QStringLiteral("telemetry"));
            // The refusal takes the place of the sent response, so it has to be decided before
            // sentNow. A node silent for telemetry is null here and so never refuses.
            if (node && node->telemetryFails) return send(error(kRemoteRefusal));
            sentNow();
            if (node) send(telemetryResponse(key, node->telemetry));
        };
    case 50:
        return [this](const QByteArray &frame) { // binary request: key, request bytes
            const QByteArray key = frame.mid(1, 32);
            const QByteArray request = frame.mid(33);
            if (!isRemoteNode(key) || request.isEmpty()) return send(error(kNotARemoteNode));
            // The same number goes into the sent response and the later answer, which is how the
            // two are matched: with nextAckCode 7 both carry 7, and the next request gets 8.
            const uint32_t tag = _state.nextAckCode++;
            send(sent(0, tag, _state.suggestedTimeoutMs));
            const FakeRemoteNode *node = remoteNode(key, QStringLiteral("binary"));
            if (!node) return;
            switch (uint8_t(request.at(0))) {
            case kAccessListRequest: return send(binaryResponse(tag, accessList(*node)));
            case kNeighboursRequest:
                if (request.size() < 7) return;
                return send(binaryResponse(tag, neighboursPage(*node, request)));
            case kOwnerInfoRequest: return send(binaryResponse(tag, node->ownerText.toUtf8()));
            default: return;
            }
        };
    default: return {};
    }
}

// Returns whether the text was meant for a remote node, not whether it was answered: a silent node
// and a command without a reply give true as well.
bool FakeRadio::answerRemoteNodeCommand(const QByteArray &keyPrefix, const QString &text) {
    if (!isRemoteNode(keyPrefix)) return false;
    FakeRemoteNode *node = remoteNode(keyPrefix, QStringLiteral("cli"));
    if (!node) return true;
    // "XX|command" with a two-digit sequence, or the bare command.
    const bool numbered = text.size() >= 3 && text.at(2) == QLatin1Char('|');
    // "07|get name" splits into "07|" and "get name". The sequence is put back in front of the
    // reply, so the sender can pair them.
    const QString sequence = numbered ? text.left(3) : QString();
    const QString command = numbered ? text.mid(3) : text;
    std::optional<QString> reply;
    if (const auto exact = node->cliReplies.constFind(command); exact != node->cliReplies.constEnd()) {
        // The stored value may itself be empty. Then the command stays unanswered, and neither the
        // built-in commands nor the default reply is tried.
        reply = *exact;
    } else {
        QString longest;
        for (auto it = node->cliReplyPrefixes.constBegin(); it != node->cliReplyPrefixes.constEnd(); ++it) {
            // The longest matching prefix wins whatever the map's order: "get name" beats "get ".
            // With >= rather than >, an empty prefix can match too and serves as a catch-all.
            if (command.startsWith(it.key()) && it.key().size() >= longest.size()) {
                longest = it.key();
                reply = *it;
            }
        }
        // Runs only when no scripted reply matched, so a scripted "set" command leaves the node's
        // settings unchanged.
        if (!reply) reply = builtInCommand(*node, command);
        if (!reply) reply = node->defaultReply;
    }
    if (!reply) return true;
    // Queued before the push goes out, so a client that fetches on the push finds the message
    // there.
    _state.waitingMessages.append(FakeRadioFrames::contactMessage(keyPrefix, 1, _state.time, sequence + *reply));
    send(FakeRadioFrames::messageWaiting());
    return true;
}
