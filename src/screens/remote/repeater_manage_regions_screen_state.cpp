/*
 * Keeps a local list of a repeater's regions in step with the text commands sent to it. A load
 * fills _regions from two replies; later changes edit _regions or a copy of it and pass through
 * show(), which rebuilds the model's rows and emits stateChanged. Row actions check the row, start
 * a coroutine that may ask for confirmation, and meet in rowCommand(), which edits the list only
 * after the repeater has answered OK. Regions returned by the two forms are merged in here without
 * sending a command.
 */
#include "repeater_manage_regions_screen_state.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "navigation/showing_failure.h"
#include "r.h"
#include "screens/remote/node_reply.h"
#include "screens/remote/repeater_add_region_screen_state.h"
#include "screens/remote/repeater_default_region_scope_screen_state.h"
#include "utils/call.h"
#include "utils/result_dropped.h"

namespace {
const QString kUnscoped = QStringLiteral("*");

// Drops one leading '#', so "#abc" and "abc" both become "abc" and compare equal to the names kept
// in _regions.
QString withoutHash(const QString &name) { return name.startsWith(QLatin1Char('#')) ? name.mid(1) : name; }
} // namespace

const ScreenRegistration &RepeaterManageRegionsScreenState::registration =
    ScreenRegistry::add<RepeaterManageRegionsScreenState>();

RepeaterManageRegionsScreenState::RepeaterManageRegionsScreenState(Args args, QObject *parent)
    : NodeSettingScreenState(std::move(args.publicKey), parent),
      _model({"name", "isFloodAllowed", "isUnscoped", "pending"}) {
    // form() depends on isLoading(), so a change of the busy actions must also be announced as a
    // change of state, or the spinner would not follow the load.
    connect(this, &NodeSettingScreenState::busyActionsChanged, this, &RepeaterManageRegionsScreenState::stateChanged);
    getRegionsList();
}

QString RepeaterManageRegionsScreenState::form() const {
    // The order of the tests matters. The spinner is for a load with nothing listed yet; a reload,
    // or a failed one, over existing rows goes on to "rows", and only an empty list tells "failed"
    // from "empty".
    if (isLoading() && _regions.isEmpty()) return QStringLiteral("spinner");
    if (!_supported) return QStringLiteral("unsupported");
    if (!_regions.isEmpty()) return QStringLiteral("rows");
    return _fetchFailed ? QStringLiteral("failed") : QStringLiteral("empty");
}

QString RepeaterManageRegionsScreenState::emptyTitle() const {
    const AppLocalizations &strings = R::strings();
    if (!_supported) return strings.firmware_update_required();
    return _fetchFailed ? strings.regions_unavailable() : strings.no_regions_configured();
}

QString RepeaterManageRegionsScreenState::emptyText() const {
    const AppLocalizations &strings = R::strings();
    if (!_supported)
        return strings.please_update_to_x_repeater_firmware_to_access_this_feature(QStringLiteral("v1.12.0+"));
    return _fetchFailed ? strings.failed_to_fetch_regions_please_try_again()
                        : strings.you_havent_configured_any_regions_yet();
}

QString RepeaterManageRegionsScreenState::emptyActionText() const {
    // Tests the same form as runEmptyAction(), so the button's label and its effect agree:
    // "failed" and "unsupported" both offer a retry.
    return form() == QLatin1String("empty") ? R::strings().add_region() : R::strings().retry();
}

void RepeaterManageRegionsScreenState::runEmptyAction() {
    if (form() == QLatin1String("empty")) {
        addRegion();
    } else {
        getRegionsList();
    }
}

void RepeaterManageRegionsScreenState::getRegionsList() {
    // A second call while the list is on its way does nothing, which also keeps it from clearing
    // the failure mark.
    if (isLoading()) return;
    // Cleared before the load starts, so an earlier failure is not shown for the new attempt.
    _fetchFailed = false;
    Q_EMIT stateChanged();
    runNodeAction(QStringLiteral("load"), [this] { return fetch(); });
}

// Both replies are read before the list is touched: if the second command fails, the rows of the
// previous load remain instead of a half-filled list.
OwnedTask<void> RepeaterManageRegionsScreenState::fetch() {
    try {
        std::optional<QStringList> allowed =
            RegionReplies::regionNames(co_await command(QStringLiteral("region list allowed")));
        // A reply that yields no name list is taken as missing support, and the second command is
        // then not sent.
        if (!allowed) {
            _supported = false;
            Q_EMIT stateChanged();
            co_return;
        }
        std::optional<QStringList> denied =
            RegionReplies::regionNames(co_await command(QStringLiteral("region list denied")));
        if (!denied) {
            _supported = false;
            Q_EMIT stateChanged();
            co_return;
        }
        _fetchFailed = false;
        show(RegionReplies::regionRows(*allowed, *denied));
    } catch (const ResultDropped &) {
        // Caught ahead of the general handler so that it passes through without marking the fetch
        // as failed or emitting a signal.
        throw;
    } catch (...) {
        // Kept for the empty state; the rows stay as they were.
        _fetchFailed = true;
        Q_EMIT stateChanged();
        throw;
    }
}

// Takes the list by value, so callers can pass _regions itself or an edited copy.
void RepeaterManageRegionsScreenState::show(QList<RegionReplies::Region> regions) {
    _regions = std::move(regions);
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_regions.size());
    for (const RegionReplies::Region &region : std::as_const(_regions)) {
        // Row ids belong to names and are never dropped from _ids. If "*" got 1 and "abc" got 2,
        // "abc" keeps 2 when the order changes, and also when it is deleted and added again.
        auto id = _ids.find(region.name);
        if (id == _ids.end()) id = _ids.insert(region.name, _nextId++);
        rows.append(
            {*id, {region.name, region.isFloodAllowed, region.name == kUnscoped, _pending.contains(region.name)}});
    }
    _model.replace(rows);
    Q_EMIT stateChanged();
}

void RepeaterManageRegionsScreenState::setUnsaved(bool unsaved) {
    if (unsaved == _unsaved) return;
    _unsaved = unsaved;
    Q_EMIT stateChanged();
}

void RepeaterManageRegionsScreenState::updateRegion(int row, bool allow) {
    if (row < 0 || row >= _regions.size() || _pending.contains(_regions[row].name)) return;
    // From here on the region is followed by its name, because the row number may point to another
    // region once the coroutine has waited.
    start(changeRegion(_regions[row].name, allow));
}

OwnedTask<void> RepeaterManageRegionsScreenState::changeRegion(QString name, bool allow) {
    // Only denying flood for "*" asks first; allowing it, or changing a named region, sends the
    // command at once.
    if (!allow && name == kUnscoped) {
        const AppLocalizations &strings = R::strings();
        const QString message = strings.are_you_sure_you_want_to_deny_flood_for_all_unscoped_packets() +
                                QLatin1Char(' ') +
                                strings.this_can_prevent_dms_and_remote_management_from_working_in_some_cases();
        const bool confirmed =
            co_await call([&] { return DialogUtil::showConfirmDialog(message, strings.deny_flood()); });
        // Checked again because another command for this region may have begun while the dialog
        // was open.
        if (!confirmed || _pending.contains(name)) co_return;
    }
    const QString command = (allow ? QStringLiteral("region allowf ") : QStringLiteral("region denyf ")) + name;
    co_await rowCommand(name, command, [this, name, allow] {
        // Looks the region up by name when the reply arrives, since the list may have been
        // replaced meanwhile. If it is gone, nothing changes.
        for (RegionReplies::Region &region : _regions) {
            if (region.name == name) region.isFloodAllowed = allow;
        }
    });
}

void RepeaterManageRegionsScreenState::deleteRegion(int row) {
    // The "*" entry can be allowed or denied but not deleted.
    if (row < 0 || row >= _regions.size() || _regions[row].name == kUnscoped || _pending.contains(_regions[row].name))
        return;
    start(removeRegion(_regions[row].name));
}

OwnedTask<void> RepeaterManageRegionsScreenState::removeRegion(QString name) {
    const AppLocalizations &strings = R::strings();
    const bool confirmed = co_await call([&] {
        return DialogUtil::showConfirmDialog(strings.are_you_sure_you_want_to_delete_x(name), strings.delete_region());
    });
    // As in changeRegion(), the pending test before the dialog no longer holds after it.
    if (!confirmed || _pending.contains(name)) co_return;
    co_await rowCommand(name, QStringLiteral("region remove ") + name, [this, name] {
        _regions.removeIf([&](const RegionReplies::Region &region) { return region.name == name; });
    });
}

OwnedTask<void> RepeaterManageRegionsScreenState::rowCommand(QString name, QString text, std::function<void()> done) {
    _pending.insert(name);
    // Redraws the unchanged list so that the row shows its pending mark before the command is
    // sent.
    show(_regions);
    std::optional<QString> reply;
    // The failure is kept as a value rather than thrown, so the lines below still clear the
    // pending mark and redraw the row. Otherwise a failed command would leave the region locked
    // against further actions.
    const std::exception_ptr failure =
        co_await call([&] { return failureOf([&]() -> OwnedTask<void> { reply = co_await command(text); }); });
    _pending.remove(name);
    if (reply && NodeReply::isOk(*reply)) {
        done();
        // Set directly because the show() that follows emits stateChanged for both the list and
        // this flag.
        _unsaved = true;
    }
    show(_regions);
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
    } else {
        // Without a failure the command has returned, so the reply is present here. An answer
        // other than OK is passed on as an error and leaves the list as it was.
        co_await showReply(*reply, !NodeReply::isOk(*reply));
    }
}

void RepeaterManageRegionsScreenState::saveRegions() {
    runNodeAction(QStringLiteral("save"), [this]() -> OwnedTask<void> {
        const QString reply = co_await command(QStringLiteral("region save"));
        // Only an OK clears the mark, and it does so before the reply is shown. After a refusal or
        // a failure the changes still count as unsaved.
        if (NodeReply::isOk(reply)) setUnsaved(false);
        co_await showReply(reply, !NodeReply::isOk(reply));
    });
}

void RepeaterManageRegionsScreenState::addRegion() { start(pickAdded()); }

OwnedTask<void> RepeaterManageRegionsScreenState::pickAdded() {
    const QByteArray key = publicKey();
    const std::optional<AddedRegion> added =
        co_await call([&] { return Navigator::instance().open<RepeaterAddRegionScreenState>({.publicKey = key}); });
    if (!added) co_return;
    const QString name = withoutHash(added->name);
    // A name already listed is ignored, its flood permission included, and the unsaved mark is
    // left alone.
    if (std::any_of(_regions.begin(), _regions.end(), [&](const auto &region) { return region.name == name; }))
        co_return;
    QList<RegionReplies::Region> regions = _regions;
    regions.append({name, added->isFloodAllowed});
    // The new region was appended at the end, so the copy is sorted again before it replaces the
    // list.
    RegionReplies::sortRegions(regions);
    _unsaved = true;
    show(std::move(regions));
}

void RepeaterManageRegionsScreenState::configureDefaultRegion() { start(pickDefault()); }

OwnedTask<void> RepeaterManageRegionsScreenState::pickDefault() {
    const QByteArray key = publicKey();
    const std::optional<AddedRegion> scope = co_await call(
        [&] { return Navigator::instance().open<RepeaterDefaultRegionScopeScreenState>({.publicKey = key}); });
    if (!scope) co_return;
    const QString name = withoutHash(scope->name);
    QList<RegionReplies::Region> regions = _regions;
    // A region already listed takes over the form's flood permission; one not yet listed is
    // appended as allowed. The edits are made on a copy, which show() then puts in place of the
    // list.
    const auto found =
        std::find_if(regions.begin(), regions.end(), [&](const auto &region) { return region.name == name; });
    if (found != regions.end()) {
        found->isFloodAllowed = scope->isFloodAllowed;
    } else {
        regions.append({name, true});
    }
    RegionReplies::sortRegions(regions);
    show(std::move(regions));
}
