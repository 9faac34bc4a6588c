/*
 * Sorts the repeaters among the contacts into online and offline by when they were last heard, and
 * lists those the filter lets through. Contact updates, the loaded preferences and both setters
 * all end in rebuild(), which works from _repeaters, _filter and _offlineAfter. The setters show a
 * choice first and store it afterwards in a task.
 */
#include "screens/tools/repeater_health_screen_state.h"

#include "database/database.h"
#include "navigation/contact_screen.h"
#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/int_preference.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "utils/call.h"
#include "utils/time_util.h"

#include <algorithm>

namespace {
constexpr int kHealthRepeaterType = 2;

// Falls back to the advertised name only when the custom name is absent; an empty custom name is
// still used.
QString healthDisplayName(const Contact &contact) { return contact.customName.value_or(contact.advName); }
} // namespace

const ScreenRegistration &RepeaterHealthScreenState::registration = ScreenRegistry::add<RepeaterHealthScreenState>();

RepeaterHealthScreenState::RepeaterHealthScreenState(Args, QObject *parent)
    : ScreenState(parent), _rows({"title", "subtitle", "online"}) {
    // Without a store no contacts are watched and the list stays empty, but the preferences still
    // load.
    if (const auto database = context().store()) {
        _contactsWatch = database->watchContacts();
        _contactsWatch->listen(this, [this](const QList<Contact> &contacts) {
            _repeaters.clear();
            std::copy_if(contacts.begin(), contacts.end(), std::back_inserter(_repeaters),
                         [](const Contact &contact) { return contact.type == kHealthRepeaterType; });
            // Names are compared without case, and the stable sort leaves repeaters of equal name
            // in the order the query gave them.
            std::stable_sort(_repeaters.begin(), _repeaters.end(), [](const Contact &a, const Contact &b) {
                return healthDisplayName(a).toLower() < healthDisplayName(b).toLower();
            });
            rebuild();
        });
    }
    loadPreferences();
}

RepeaterHealthScreenState::~RepeaterHealthScreenState() = default;

void RepeaterHealthScreenState::loadPreferences() {
    const std::optional<QString> filter = Preferences::repeaterHealthToolFilterBy().value();
    const int64_t offlineAfter = Preferences::repeaterHealthToolConsiderOfflineAfterSeconds().value();
    // Until a filter has been stored, every repeater is shown.
    _filter = filter.value_or(QStringLiteral("all"));
    _offlineAfter = int(offlineAfter);
    _loaded = true;
    rebuild();
}

QVariantList RepeaterHealthScreenState::durations() const {
    const AppLocalizations &strings = R::strings();
    const QList<std::pair<QString, int>> choices{{strings.one_hour(), 3600},           {strings.three_hours(), 10800},
                                                 {strings.six_hours(), 21600},         {strings.twelve_hours(), 43200},
                                                 {strings.twenty_four_hours(), 86400}, {strings.two_days(), 172800},
                                                 {strings.three_days(), 259200}};
    QVariantList list;
    for (const auto &[label, seconds] : choices)
        list.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("seconds"), seconds}});
    return list;
}

QString RepeaterHealthScreenState::allLabel() const {
    return R::strings().all() + QStringLiteral("(%1)").arg(_repeaters.size());
}

QString RepeaterHealthScreenState::onlineLabel() const {
    return R::strings().online() + QStringLiteral("(%1)").arg(_online);
}

QString RepeaterHealthScreenState::offlineLabel() const {
    return R::strings().offline() + QStringLiteral("(%1)").arg(_offline);
}

void RepeaterHealthScreenState::rebuild() {
    // The rule is read at each rebuild; nothing changes a status between them.
    const int64_t now = TimeUtil::getCurrentTimestampSeconds();
    const AppLocalizations &strings = R::strings();
    QList<KeyedRowListModel::Row> rows;
    _online = 0;
    _offline = 0;
    for (const Contact &repeater : std::as_const(_repeaters)) {
        const bool offline = isOffline(repeater.lastMod, now, _offlineAfter);
        // Counted before the filter applies, so the labels give totals: with three online, two
        // offline and the filter "offline", two rows show while the labels still read 3 and 2.
        ++(offline ? _offline : _online);
        // A filter other than these three words matches nothing and leaves the list empty.
        const bool shown = _filter == QLatin1String("all") || (_filter == QLatin1String("online") && !offline) ||
                           (_filter == QLatin1String("offline") && offline);
        if (!shown) continue;
        // The values follow the order of the columns named in the constructor: title, subtitle,
        // online. lastMod is in seconds and is multiplied up to milliseconds for getTimeAgo.
        rows.append({repeater.id,
                     {healthDisplayName(repeater), strings.heard_x_ago(TimeUtil::getTimeAgo(repeater.lastMod * 1000)),
                      !offline}});
    }
    _rows.replace(rows);
    Q_EMIT changed();
}

void RepeaterHealthScreenState::setFilterBy(const QString &filter) {
    _filter = filter;
    rebuild();
    // The task takes its own copy of the filter, since the parameter is a reference that may be
    // gone before the write runs.
    tasks().start([filter]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::repeaterHealthToolFilterBy().set(filter); });
    });
}

void RepeaterHealthScreenState::setOfflineAfter(int seconds) {
    _offlineAfter = seconds;
    rebuild();
    tasks().start([seconds]() -> OwnedTask<void> {
        co_await call([&] { return Preferences::repeaterHealthToolConsiderOfflineAfterSeconds().set(seconds); });
    });
}

void RepeaterHealthScreenState::open(int row) {
    const auto &rows = _rows.rows();
    if (row < 0 || row >= rows.size()) return;
    // The row number counts filtered rows, so it is no index into _repeaters: under "offline", row
    // 0 may be the third repeater. The id links the two.
    const int64_t id = rows.at(row).id;
    const auto contact =
        std::find_if(_repeaters.cbegin(), _repeaters.cend(), [id](const Contact &c) { return c.id == id; });
    // A repeater no longer among the contacts opens nothing.
    if (contact == _repeaters.cend()) return;
    Navigator::instance().open<ContactScreen>({.publicKey = contact->publicKey});
}
