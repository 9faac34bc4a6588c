/*
 * Sends a discover request for one node type and gathers the answers that carry its tag in
 * _answers, with their row ids at the same indexes in _answerIds. rebuild() makes all the rows
 * afresh from the answers, the names watched in the database and the _adding and _requesting key
 * sets, so it has to follow a change to any of them. Row actions copy what they need from the
 * answer at once and go on by public key, because the list can be emptied or refilled while they
 * wait for a dialog or the radio.
 */
#include "screens/tools/discover_nodes_screen_state.h"

#include "database/database.h"
#include "manager/connection_manager.h"
#include "manager/firmware_version_manager.h"
#include "manager/request_manager.h"
#include "navigation/clipboard_util.h"
#include "navigation/contact_screen.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "packets/control_data_push.h"
#include "r.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/remote/view_owner_info_screen_state.h"
#include "screens/tools/repeater_regions_screen_state.h"
#include "utils/call.h"
#include "utils/decimal_util.h"
#include "utils/hex_util.h"

#include <QTimer>

namespace {
constexpr int kDiscoveredRepeaterType = 2;

// The arrow text is read as UTF-8, since arrows lie outside Latin-1, and brings its own space; the
// unit follows the number without one.
QString discoveredSnrText(const char *arrow, double snr) {
    return QString::fromUtf8(arrow) + DecimalUtil::shortestText(snr) + QStringLiteral("dB");
}
} // namespace

const ScreenRegistration &DiscoverNodesScreenState::registration =
    ScreenRegistry::add<DiscoverNodesScreenState>("DiscoverNodesScreen");

DiscoverNodesScreenState::DiscoverNodesScreenState(Args args, QObject *parent)
    : ScreenState(parent), _window(args.window),
      _rows({"type", "title", "keyText", "remoteSnr", "remoteSnrText", "localSnr", "localSnrText", "added", "adding",
             "requesting", "isRepeater"}) {
    // _supported starts out true, so the screen is usable until the firmware's answer says
    // otherwise.
    start(checkSupported());
    // Without a database there are no watches: names then come from owner information or the type
    // label, and no row counts as added.
    if (const auto database = context().store()) {
        _contactsWatch = database->watchContacts();
        _contactsWatch->listen(this, [this](const QList<Contact> &contacts) {
            // Filled from scratch on each change, so a deleted contact also loses its "added"
            // mark, which is decided by the keys of this map.
            _contactNames.clear();
            for (const Contact &contact : contacts)
                _contactNames.insert(contact.publicKey, contact.customName.value_or(contact.advName));
            rebuild();
        });
        _discoveredWatch = database->watchDiscoveredContacts();
        _discoveredWatch->listen(this, [this](const QList<DiscoveredContact> &nodes) {
            _discoveredNames.clear();
            for (const DiscoveredContact &node : nodes)
                _discoveredNames.insert(node.publicKey, node.advName);
            rebuild();
        });
    }
    // Answers come in through this signal, not as a result of send().
    connect(&_discovery, &NodeDiscoverRequest::controlData, this, &DiscoverNodesScreenState::onControlData);
}

DiscoverNodesScreenState::~DiscoverNodesScreenState() = default;

OwnedTask<void> DiscoverNodesScreenState::checkSupported() {
    try {
        const bool supported =
            co_await call([] { return FirmwareVersionManager::isDiscoverRequestResponseSupported(); });
        // Signals only when the answer differs from the initial assumption.
        if (supported != _supported) {
            _supported = supported;
            Q_EMIT supportedChanged();
        }
    } catch (const std::exception &) {
        // Without an answer the screen lets the user try.
    }
}

void DiscoverNodesScreenState::setDiscovering(bool discovering) {
    if (discovering == _discovering) return;
    _discovering = discovering;
    Q_EMIT discoveringChanged();
}

void DiscoverNodesScreenState::discover(int type) {
    if (_discovering) return;
    // Set before the flag goes up, because the discovering texts read the type when
    // discoveringChanged is emitted.
    _discoveredType = type;
    // Both lists are emptied together, as rebuild() pairs them by index. _nextId runs on, so no
    // row id is used twice while the screen lives.
    _answers.clear();
    _answerIds.clear();
    setDiscovering(true);
    rebuild();
    // The window ends only the discovering state: answers with the current tag are still listed
    // after it. With this object as its context, the timer doesn't fire once the screen is
    // destroyed.
    QTimer::singleShot(_window, this, [this] { setDiscovering(false); });
    // Has to come before the send, so that onControlData() compares the answers with the tag of
    // this request.
    _discovery.nextTag();
    start(sendRequest(type));
}

OwnedTask<void> DiscoverNodesScreenState::sendRequest(int type) {
    // The exception is kept and shown after the handler, because C++ doesn't allow co_await inside
    // a catch block.
    std::exception_ptr failure;
    try {
        co_await call([&] { return _discovery.send(type); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Ends the discovering state at once instead of leaving it up for the whole window.
    setDiscovering(false);
    co_await call([&] { return DialogUtil::showErrorException(failure); });
}

void DiscoverNodesScreenState::onControlData(const ControlDataPush &push) {
    std::optional<NodeDiscoverAnswer> answer = NodeDiscoverAnswer::read(push.payload, push.snr);
    // Answers to other requests (another application's, an earlier one) are not ours.
    if (!answer || answer->tag != _discovery.tag()) return;
    // Nothing is merged by key: a node that answers twice gets two rows, each with its own id.
    _answers.append(std::move(*answer));
    _answerIds.append(_nextId++);
    rebuild();
}

void DiscoverNodesScreenState::clear() {
    tasks().start([this]() -> OwnedTask<void> {
        const AppLocalizations &strings = R::strings();
        const bool confirmed = co_await call([&] {
            return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_clear_the_discovered_nodes_list(),
                                                 strings.clear_results());
        });
        if (!confirmed) co_return;
        // The discovery goes on: later answers to it still come in.
        _answers.clear();
        _answerIds.clear();
        rebuild();
    });
}

QString DiscoverNodesScreenState::nodeName(const NodeDiscoverAnswer &answer) const {
    // A name fetched for one answer serves every row with the same key. It also serves callers
    // holding an older copy of the answer, in which the name is still unset. Coming first, it wins
    // even over a contact's custom name.
    for (const NodeDiscoverAnswer &listed : _answers) {
        if (listed.publicKey == answer.publicKey && listed.name) return *listed.name;
    }
    if (const auto contact = _contactNames.constFind(answer.publicKey); contact != _contactNames.constEnd())
        return *contact;
    if (const auto node = _discoveredNames.constFind(answer.publicKey); node != _discoveredNames.constEnd())
        return *node;
    return NodeDiscoverAnswer::unknownLabel(answer.type, answer.publicKey);
}

QString DiscoverNodesScreenState::bannerText() const {
    const int count = nodeCount();
    // The second argument of typeLabel() asks for the plural, which goes with every count but one:
    // 0 and 2 take it, 1 doesn't.
    return R::strings().x_nodes_discovered(count, NodeDiscoverAnswer::typeLabel(_discoveredType, count != 1));
}

QString DiscoverNodesScreenState::discoveringTitle() const {
    return R::strings().discovering_x(NodeDiscoverAnswer::typeLabel(_discoveredType, true));
}

QString DiscoverNodesScreenState::discoveringText() const {
    return R::strings().x_will_appear_as_theyre_discovered(NodeDiscoverAnswer::typeLabel(_discoveredType, true));
}

void DiscoverNodesScreenState::rebuild() {
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_answers.size());
    for (qsizetype i = 0; i < _answers.size(); ++i) {
        const NodeDiscoverAnswer &answer = _answers.at(i);
        // A node that sent under four key bytes shows the bytes it has.
        const QString keyText =
            QLatin1Char('<') + HexUtil::bytesToHex(answer.publicKey.left(4)) + QStringLiteral("...>");
        // The values stand in the order of the role names given to _rows in the constructor, from
        // "type" to "isRepeater". A role added or moved there has to change here as well.
        rows.append(
            {_answerIds.at(i),
             {answer.type, nodeName(answer), keyText, answer.remoteSnr, discoveredSnrText("↑ ", answer.remoteSnr),
              answer.localSnr, discoveredSnrText("↓ ", answer.localSnr), _contactNames.contains(answer.publicKey),
              _adding.contains(answer.publicKey), _requesting.contains(answer.publicKey),
              answer.type == kDiscoveredRepeaterType}});
    }
    _rows.replace(rows);
    // Also announces the new nodeCount and bannerText, so code that changes _answers needs no
    // signal of its own.
    Q_EMIT nodesChanged();
}

// The pointer is good only until _answers changes, so callers copy from it before anything is
// awaited. A row outside the list, such as -1, gives null and the action does nothing.
const NodeDiscoverAnswer *DiscoverNodesScreenState::answerAt(int row) const {
    return row >= 0 && row < _answers.size() ? &_answers.at(row) : nullptr;
}

void DiscoverNodesScreenState::add(int row) {
    if (const NodeDiscoverAnswer *answer = answerAt(row)) tasks().start(addNode(*answer));
}

// Takes the answer by value because the list may change during the dialogs and the request.
OwnedTask<void> DiscoverNodesScreenState::addNode(NodeDiscoverAnswer answer) {
    const AppLocalizations &strings = R::strings();
    const QByteArray key = answer.publicKey;
    if (_adding.contains(key)) co_return;
    // An answer with a shortened key can be listed but not added.
    if (key.size() != NodeDiscoverAnswer::fullKeySize) {
        co_await call([&] {
            return DialogUtil::showErrorMessage(strings.this_node_didnt_provide_its_full_public_key(),
                                                strings.cant_add_contact());
        });
        co_return;
    }
    // Asks before overwriting a stored contact. Without a database the question is skipped and the
    // contact is added straight away.
    if (const auto database = context().store()) {
        const std::optional<Contact> stored = co_await call([&] { return database->getContact(key); });
        if (stored) {
            const bool overwrite = co_await call([&] {
                return DialogUtil::showConfirmDialog(
                    strings.are_you_sure_you_want_to_add_this_contact_existing_contact_will_be_overwritten(),
                    strings.contact_already_exists());
            });
            if (!overwrite) co_return;
        }
    }
    // The key goes in only after the questions, so the row shows as adding just for the time of
    // the request.
    _adding.insert(key);
    rebuild();
    std::exception_ptr failure;
    try {
        // The name is looked up now and not when the row was pressed, so one fetched during the
        // dialog is used.
        co_await call([&] { return RequestManager::addContact(answer.type, key, nodeName(answer)); });
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike. A key left in the set would make later attempts for
    // this node return at once.
    _adding.remove(key);
    rebuild();
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure, strings.failed_to_add_contact()); });
    } else {
        co_await call([&] { return DialogUtil::showSuccessMessage(strings.contact_has_been_added()); });
    }
}

void DiscoverNodesScreenState::showOwnerInfo(int row) { ask(row, Ask::OwnerInfo); }
void DiscoverNodesScreenState::requestName(int row) { ask(row, Ask::Name); }
void DiscoverNodesScreenState::discoverRegions(int row) { ask(row, Ask::Regions); }

void DiscoverNodesScreenState::ask(int row, Ask what) {
    if (const NodeDiscoverAnswer *answer = answerAt(row)) tasks().start(askNode(*answer, what));
}

// Serves all three questions to a repeater with the same checks. Name and OwnerInfo even send the
// same request and differ only in what is shown afterwards.
OwnedTask<void> DiscoverNodesScreenState::askNode(NodeDiscoverAnswer answer, Ask what) {
    const AppLocalizations &strings = R::strings();
    const QByteArray key = answer.publicKey;
    // One question per node at a time, whichever of the three it is.
    if (_requesting.contains(key)) co_return;
    if (key.size() != NodeDiscoverAnswer::fullKeySize) {
        co_await call(
            [&] { return DialogUtil::showErrorMessage(strings.this_node_didnt_provide_its_full_public_key()); });
        co_return;
    }
    _requesting.insert(key);
    rebuild();
    std::exception_ptr failure;
    try {
        // Asked inside the try block, so a failure of the check itself is reported like that of
        // the request.
        const bool supported = co_await call([] { return FirmwareVersionManager::isAnonReqSupportedToNonContacts(); });
        if (!supported) {
            co_await call([&] {
                return DialogUtil::showErrorMessage(
                    strings.please_update_your_companion_firmware_to_access_this_feature(),
                    strings.firmware_update_required());
            });
        } else {
            std::optional<Contact> stored;
            if (const auto database = context().store())
                stored = co_await call([&] { return database->getContact(key); });
            // A stored contact is asked over the direct path; that change reports its own failure.
            if (stored) co_await call([&] { return RequestManager::setDirectContactPath(*stored); });
            if (what == Ask::Regions) {
                const QStringList regions =
                    co_await call([&] { return ConnectionManager::connection().getRepeaterRegionNames(key); });
                // The opened screen isn't awaited, so the row stops showing as requesting without
                // waiting for the user to come back.
                Navigator::instance().open<RepeaterRegionsScreenState>({.name = nodeName(answer), .regions = regions});
            } else {
                const OwnerInfoResponse info =
                    co_await call([&] { return ConnectionManager::connection().getOwnerInfoAnon(key); });
                // Looks the node up by key again, as the list may have changed during the request.
                // If it was cleared meanwhile, no row takes the name, but it is still saved to a
                // stored contact and shown.
                for (NodeDiscoverAnswer &listed : _answers) {
                    if (listed.publicKey == key) listed.name = info.name;
                }
                rebuild();
                // Only a stored contact keeps the name for good; for other nodes it lives in
                // _answers until the next clear or discovery.
                if (stored) co_await call([&] { return RequestManager::updateContactName(*stored, info.name); });
                if (what == Ask::Name) {
                    co_await call([&] { return DialogUtil::showSuccessMessage(info.name); });
                } else {
                    Navigator::instance().open<ViewOwnerInfoScreenState>({.publicKey = key, .ownerInfo = info});
                }
            }
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // Frees the node before a failure is shown, so it can be asked again while the dialog is still
    // open.
    _requesting.remove(key);
    rebuild();
    if (failure) co_await call([&] { return DialogUtil::showErrorException(failure); });
}

void DiscoverNodesScreenState::copyPublicKey(int row) {
    const NodeDiscoverAnswer *answer = answerAt(row);
    if (!answer) return;
    tasks().start([text = HexUtil::bytesToHex(answer->publicKey)]() -> OwnedTask<void> {
        co_await call([&] { return ClipboardUtil::copy(text); });
    });
}

void DiscoverNodesScreenState::showAlreadyAdded() {
    tasks().start([]() -> OwnedTask<void> {
        co_await call([] { return DialogUtil::showInfoMessage(R::strings().this_node_is_already_in_your_contacts()); });
    });
}

void DiscoverNodesScreenState::openNode(int row) {
    if (const NodeDiscoverAnswer *answer = answerAt(row)) tasks().start(open(answer->publicKey));
}

// A stored contact takes precedence over an entry in the discover list when the key is in both.
OwnedTask<void> DiscoverNodesScreenState::open(QByteArray publicKey) {
    if (const auto database = context().store()) {
        if (co_await call([&] { return database->getContact(publicKey); })) {
            Navigator::instance().open<ContactScreen>({.publicKey = publicKey});
            co_return;
        }
        if (co_await call([&] { return database->getDiscoveredContact(publicKey); })) {
            Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = publicKey});
            co_return;
        }
    }
    // Reached when neither table has the key, and also when there is no database.
    co_await call(
        [] { return DialogUtil::showInfoMessage(R::strings().you_havent_added_this_node_as_a_contact_yet()); });
}
