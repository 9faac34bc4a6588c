#include "heard_repeats_screen_state.h"

#include "manager/connection_manager.h"
#include "r.h"
#include "utils/contact_util.h"

const ScreenRegistration &HeardRepeatsScreenState::registration =
    ScreenRegistry::add<HeardRepeatsScreenState>("HeardRepeatsScreen");

HeardRepeatsScreenState::HeardRepeatsScreenState(Args args, QObject *parent) : HeardPathsScreenState(false, parent) {
    watch(args.channelMessageId);
}

QString HeardRepeatsScreenState::title() const { return R::strings().heard_x_repeats(entryList().size()); }

QString HeardRepeatsScreenState::entryTitle(const HeardPathEntry &entry) {
    if (const std::optional<QString> name = entry.repeaterName()) return *name;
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

QVariantMap HeardRepeatsScreenState::pathArguments(const HeardPathEntry &entry) const {
    const AppLocalizations &strings = R::strings();
    const std::optional<SelfInfoResponse> self = ConnectionManager::currentSelfInfo();
    QVariantMap arguments{{QStringLiteral("path"), QString::fromLatin1(entry.path.toHex())},
                          {QStringLiteral("bytesPerHop"), entry.bytesPerHop},
                          {QStringLiteral("hopCount"), entry.hopCount},
                          {QStringLiteral("originType"), 1},
                          {QStringLiteral("originName"), self ? self->name : QString()},
                          {QStringLiteral("originCaption"), strings.you_sent_the_message()},
                          {QStringLiteral("hopCaption"), strings.repeated_the_message()},
                          {QStringLiteral("destinationCaption"), strings.you_received_the_message()}};
    if (self) {
        if (const auto position = ContactUtil::getPositionFromSelfInfo(&*self)) {
            arguments.insert(QStringLiteral("originLatitude"), position->latitude());
            arguments.insert(QStringLiteral("originLongitude"), position->longitude());
        }
    }
    return arguments;
}
