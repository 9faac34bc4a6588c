/*
 * Keeps a live list of the ways one channel message was heard. A change in the watched rows or in
 * the discover-list preference starts rebuild(), which loads the repeaters, makes an entry per
 * row, and lets the derived screen's rowFor() shape what the model shows. The entries and the
 * model's rows share one order, which openPath() relies on.
 */
#include "heard_paths_screen_state.h"

#include "manager/database_manager.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "utils/result_dropped.h"

#include <algorithm>

HeardPathsScreenState::HeardPathsScreenState(bool isVia, QObject *parent) : ScreenState(parent), _isVia(isVia) {}

HeardPathsScreenState::~HeardPathsScreenState() = default;

// Derived constructors call this from their body: in the base constructor, virtual calls such as
// rowFor() would still reach the base versions, which return empty values.
void HeardPathsScreenState::watch(qint64 channelMessageId) {
    _channelMessageId = channelMessageId;
    connect(&Preferences::shouldUseDiscoverListInPathViewer(), &BoolPreference::changed, this,
            [this](std::optional<bool> value) {
                // After this screen's own toggle the flag already equals the new value, so no
                // second signal goes out, yet the rebuild below must still run.
                if (value && *value != _useDiscoverList) {
                    _useDiscoverList = *value;
                    Q_EMIT useDiscoverListChanged();
                }
                start(rebuild());
            });
    init();
}

void HeardPathsScreenState::init() {
    _useDiscoverList = Preferences::shouldUseDiscoverListInPathViewer().value();
    Q_EMIT useDiscoverListChanged();
    _database = DatabaseManager::currentDatabase();
    // Without a database there is nothing to watch, and the list stays empty.
    if (!_database) return;
    _watch = _database->watchChannelMessageHeardRepeats(_channelMessageId);
    _watch->listen(this, [this](const QList<ChannelMessageHeardRepeat> &rows) {
        QList<ChannelMessageHeardRepeat> sorted = rows;
        // Oldest first; rows with an equal heardAt keep the order the query gave them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto &a, const auto &b) { return a.heardAt < b.heardAt; });
        _rows = sorted;
        start(rebuild());
    });
}

// Gathers into a local list, so the view keeps its previous entries while the database answers.
// _rows is read only after the awaits, and so includes rows that arrived in the meantime.
OwnedTask<void> HeardPathsScreenState::rebuild() {
    QList<HeardPathEntry> entries;
    try {
        QList<Contact> repeaters;
        QList<DiscoveredContact> discoveredRepeaters;
        if (_database) {
            for (const Contact &contact : co_await _database->getContacts())
                if (contact.type == 2) repeaters.append(contact);
            // With the choice off, discovered contacts are not even loaded, so names and counts
            // rest on the stored contacts alone.
            if (_useDiscoverList) {
                for (const DiscoveredContact &contact : co_await _database->getDiscoveredContacts())
                    if (contact.type == 2) discoveredRepeaters.append(contact);
            }
        }
        for (const ChannelMessageHeardRepeat &row : std::as_const(_rows))
            entries.append(HeardPathEntry::fromRow(row, repeaters, discoveredRepeaters, _isVia));
    } catch (const ResultDropped &) {
        // Leaves the coroutine before the entries and the model are touched.
        throw;
    } catch (const std::exception &) {
        // The empty state shows until the next rebuild succeeds.
        entries.clear();
    }
    // The signal comes last because title and empty are read from _entries when it fires.
    _entries = entries;
    QList<QVariantMap> shown;
    for (const HeardPathEntry &entry : std::as_const(_entries))
        shown.append(rowFor(entry));
    _model.setRows(shown);
    Q_EMIT entriesChanged();
}

void HeardPathsScreenState::toggleDiscoverList() {
    // Flipped before the preference is set, so that the change listener finds the values equal.
    _useDiscoverList = !_useDiscoverList;
    Q_EMIT useDiscoverListChanged();
    // The preference's change stream rebuilds every open screen, this one too.
    Preferences::shouldUseDiscoverListInPathViewer().set(_useDiscoverList);
}

void HeardPathsScreenState::openPath(int index) {
    if (index < 0 || index >= _entries.size()) return;
    // Opened, not awaited: the path view answers nothing.
    Navigator::instance().open<ViewPathScreenState>(pathArguments(_entries.at(index)));
}

void HeardPathsScreenState::addRepeaterLines(QVariantMap &row, const HeardPathEntry &entry) {
    const AppLocalizations &strings = R::strings();
    const int count = entry.uniquePossibleRepeatersCount();
    row.insert(QStringLiteral("knownRepeatersText"), strings.x_known_repeaters(count));
    row.insert(QStringLiteral("manyRepeaters"), count >= 2);
    // The hops line stays blank for 0 or 1 hops and appears from 2 up.
    row.insert(QStringLiteral("hopsText"), entry.hopCount > 1 ? strings.x_hops(entry.hopCount) : QString());
}
