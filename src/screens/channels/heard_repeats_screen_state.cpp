/*
 * Lists the repeaters that passed on a message the user sent. The base class watches the rows and
 * builds the entries; this class supplies the title, the row maps and the path view's arguments,
 * with the own radio as both start and end of the path.
 */
#include "heard_repeats_screen_state.h"

#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "r.h"

const ScreenRegistration &HeardRepeatsScreenState::registration =
    ScreenRegistry::add<HeardRepeatsScreenState>("HeardRepeatsScreen");

// Passing false lets an entry of 0 hops still take its last hop from whatever bytes its path
// holds.
HeardRepeatsScreenState::HeardRepeatsScreenState(Args args, QObject *parent) : HeardPathsScreenState(false, parent) {
    watch(args.channelMessageId);
}

QString HeardRepeatsScreenState::title() const { return R::strings().heard_x_repeats(entryList().size()); }

QString HeardRepeatsScreenState::entryTitle(const HeardPathEntry &entry) {
    if (const std::optional<QString> name = entry.repeaterName()) return *name;
    // With no matching repeater the hop's own bytes identify it: a last hop of A1 B2 ends the
    // title in "a1b2>".
    return QStringLiteral("<") + R::strings().unknown_repeater() + QLatin1Char(' ') +
           QString::fromLatin1(entry.lastHop.toHex()) + QStringLiteral(">");
}

QVariantMap HeardRepeatsScreenState::rowFor(const HeardPathEntry &entry) const {
    QVariantMap row{{QStringLiteral("avatarText"), entry.avatarText()},
                    {QStringLiteral("title"), entryTitle(entry)},
                    {QStringLiteral("heardDirect"), false},
                    {QStringLiteral("snr"), entry.snr},
                    {QStringLiteral("pathHex"), QString::fromLatin1(entry.path.toHex())}};
    addRepeaterLines(row, entry);
    return row;
}

ViewPathScreenState::Args HeardRepeatsScreenState::pathArguments(const HeardPathEntry &entry) const {
    const AppLocalizations &strings = R::strings();
    // Self info may be absent; the sender name is then empty and the position helper receives a
    // null pointer.
    const std::optional<SelfInfoResponse> self = ConnectionManager::currentSelfInfo();
    // The own radio sent the message and heard it repeated.
    return {.path = entry.path,
            .pathHashSize = entry.bytesPerHop,
            .pathHashCount = entry.hopCount,
            .senderType = 1,
            .senderName = self ? self->name : QString(),
            .senderPosition = ContactUtil::getPositionFromSelfInfo(self ? &*self : nullptr),
            .senderCaption = strings.you_sent_the_message(),
            .repeaterCaption = strings.repeated_the_message(),
            .receiverCaption = strings.you_received_the_message()};
}
