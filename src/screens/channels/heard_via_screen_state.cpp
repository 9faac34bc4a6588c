/*
 * Lists the paths by which a received message reached the own radio. It fills the same roles as
 * the heard-repeats screen, but an entry of 0 hops came straight from the sender and is shown
 * under the sender's name instead of a repeater's.
 */
#include "heard_via_screen_state.h"

#include "r.h"

const ScreenRegistration &HeardViaScreenState::registration =
    ScreenRegistry::add<HeardViaScreenState>("HeardViaScreen");

HeardViaScreenState::HeardViaScreenState(Args args, QObject *parent)
    : HeardPathsScreenState(true, parent), _senderName(std::move(args.senderName)) {
    // Only senderName was moved out of args, so the id is still intact. The name is stored before
    // the watch starts, since the titles of direct entries need it.
    watch(args.channelMessageId);
}

QString HeardViaScreenState::title() const { return R::strings().heard_x_times(entryList().size()); }

QString HeardViaScreenState::entryTitle(const HeardPathEntry &entry) const {
    // Must come before the repeater lookup: a direct entry has no last hop and so no matches, and
    // would otherwise be titled as an unknown repeater with no hex digits.
    if (entry.hopCount == 0) return _senderName;
    if (const std::optional<QString> name = entry.repeaterName()) return *name;
    return QStringLiteral("<Unknown Repeater ") + QString::fromLatin1(entry.lastHop.toHex()) + QStringLiteral(">");
}

QVariantMap HeardViaScreenState::rowFor(const HeardPathEntry &entry) const {
    const bool direct = entry.hopCount == 0;
    QVariantMap row{{QStringLiteral("avatarText"), entry.avatarText()},
                    {QStringLiteral("title"), entryTitle(entry)},
                    {QStringLiteral("heardDirect"), direct},
                    {QStringLiteral("snr"), entry.snr},
                    {QStringLiteral("pathHex"), QString::fromLatin1(entry.path.toHex())}};
    if (direct) {
        // Sets the same three keys as addRepeaterLines(), so direct and repeated rows both carry
        // the full set of roles.
        row.insert(QStringLiteral("knownRepeatersText"), R::strings().heard_direct());
        row.insert(QStringLiteral("manyRepeaters"), false);
        row.insert(QStringLiteral("hopsText"), QString());
    } else {
        addRepeaterLines(row, entry);
    }
    return row;
}

ViewPathScreenState::Args HeardViaScreenState::pathArguments(const HeardPathEntry &entry) const {
    const AppLocalizations &strings = R::strings();
    // The sender's position is not set here, so it keeps its default.
    return {.path = entry.path,
            .pathHashSize = entry.bytesPerHop,
            .pathHashCount = entry.hopCount,
            .senderType = 1,
            .senderName = _senderName,
            .senderCaption = strings.sent_the_message(),
            .repeaterCaption = strings.repeated_the_message(),
            .receiverCaption = strings.you_received_the_message()};
}
