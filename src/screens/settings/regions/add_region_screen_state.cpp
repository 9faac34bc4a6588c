/*
 * Turns the text a user typed into a region's stored name and writes it with the transport key
 * hashed from that name. check() does the part that needs no store: it normalizes the text and
 * reports the first problem it meets. store() runs check() on the text as it stood at saving and
 * places the database's duplicate lookup between the two kinds of problem check() can report. When
 * the region can't be added, store() leaves by exception before anything is written.
 */
#include "add_region_screen_state.h"

#include "api/generic_exception.h"
#include "database/database.h"
#include "database/rows/transport_key_util.h"
#include "exceptions/custom_exception.h"
#include "exceptions/device_not_connected_exception.h"
#include "r.h"
#include "utils/call.h"

#include <QRegularExpression>

const ScreenRegistration &AddRegionScreenState::registration =
    ScreenRegistry::add<AddRegionScreenState>("AddRegionScreen");

AddRegionScreenState::Checked AddRegionScreenState::check(const QString &typed) {
    const AppLocalizations &strings = R::strings();
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return {QString(), strings.name_is_required()};
    QString name = trimmed.toLower();
    if (!name.startsWith(QLatin1Char('#'))) name.prepend(QLatin1Char('#'));
    // The name is lower case by now, so "EU-West" passes as "#eu-west", while an inner space, an
    // underscore or a second "#" is refused.
    static const QRegularExpression pattern(QStringLiteral("^#[a-z0-9-]*$"));
    if (!pattern.match(name).hasMatch()) return {name, strings.only_a_to_z_0_9_and_hyphens_allowed()};
    // The "#" counts too: 29 characters after it fit, and 30 make the message end in "31/30".
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > byteLimit)
        return {name, strings.name_too_long() + QStringLiteral(" %1/%2").arg(bytes).arg(byteLimit), true};
    return {name, std::nullopt};
}

AddRegionScreenState::AddRegionScreenState(Args, QObject *parent) : ScreenState(parent) {}

void AddRegionScreenState::setName(const QString &name) {
    if (name == _name) return;
    _name = name;
    Q_EMIT nameChanged();
}

void AddRegionScreenState::save() { runAction(store(_name), QString(), R::strings().region_has_been_added()); }

OwnedTask<void> AddRegionScreenState::store(QString typed) {
    const Checked checked = check(typed);
    // The store's duplicate test comes before the length test: a stored name
    // reads as a duplicate whatever its length.
    if (checked.problem && !checked.asException) throw CustomException(*checked.problem);
    const std::shared_ptr<Database> database = context().store();
    // Without a store the region would be reported added with nothing written.
    if (!database) throw DeviceNotConnectedException();
    const auto existing = co_await call([&] { return database->getRegionTransportKeyByName(checked.name); });
    if (existing) throw CustomException(R::strings().a_region_with_this_name_already_exists());
    if (checked.problem) throw GenericException(*checked.problem);
    co_await call([&] {
        return database->upsertRegionTransportKey(TransportKeyUtil::getHashtagRegionKey(checked.name), checked.name);
    });
}
