/*
 * Turns a text into spans and the spans into drawable pieces, and carries out what a tap or a menu
 * entry asks of a span. A change of text or direction runs the matcher again and replaces both
 * lists before one change signal goes out. The view hands back a span's index, which is checked
 * for range and, for the card button and the position menu, also for kind. Work that has to wait
 * is started on the application's task owner and is given copies of the span's values, not
 * references into the list.
 */
#include "widgets/auto_link_text_state.h"

#include "database/database.h"
#include "database/rows/channel_util.h"
#include "database/rows/contact_util.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/clipboard_util.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "r.h"
#include "screens/contacts/contact_screen_state.h"
#include "screens/discover/add_contact_screen_state.h"
#include "screens/discover/discovered_contact_screen_state.h"
#include "screens/map/map_screen_state.h"
#include "utils/auto_link_matchers.h"
#include "utils/hex_util.h"

#include <QGeoCoordinate>
#include <QRegularExpression>
#include <QVariantMap>

namespace {

using Kind = AutoLinkSpan::Kind;

// Empty when there is no self info; the matcher is then called with an empty own name.
QString ownName() {
    const auto selfInfo = ConnectionManager::currentSelfInfo();
    return selfInfo ? selfInfo->name : QString();
}

// The two-character form comes first so that "\r\n" counts as one break, not two. The Unicode line
// and paragraph separators also end a line.
const QRegularExpression &lineBreak() {
    static const QRegularExpression expression(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    return expression;
}

// Plain text as words with their trailing blanks, and line breaks, so that
// the view can flow it around the elements.
void appendWords(QVariantList &pieces, const QString &text) {
    // A match is a run of non-blanks with the blanks after it, or blanks alone at the start of a
    // line, so the matches joined give the line back unchanged: "  hi there" becomes "  ", "hi "
    // and "there".
    static const QRegularExpression word(QStringLiteral("\\S+\\s*|\\s+"));
    const QStringList lines = text.split(lineBreak());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        // Breaks go between lines, not after them: "a\n\nb" gives a, break, break, b, since the
        // empty line adds no word.
        if (line > 0) pieces.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("break")}});
        auto words = word.globalMatch(lines[line]);
        while (words.hasNext()) {
            pieces.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("word")},
                                      {QStringLiteral("text"), words.next().captured()}});
        }
    }
}

QVariantMap elementPiece(const AutoLinkSpan &span, int index) {
    QVariantMap piece{{QStringLiteral("kind"), AutoLinkSpan::kindName(span.kind)},
                      {QStringLiteral("text"), span.text},
                      {QStringLiteral("index"), index}};
    switch (span.kind) {
    case Kind::Mention:
        piece.insert(QStringLiteral("name"), span.name);
        piece.insert(QStringLiteral("self"), span.self);
        break;
    case Kind::ChannelCard: {
        // A copy is edited for display; the span keeps its scope unchanged.
        QString scope = span.regionScope;
        const qsizetype hash = scope.indexOf(QLatin1Char('#'));
        if (hash >= 0) scope.remove(hash, 1);
        piece.insert(QStringLiteral("name"), span.name);
        piece.insert(QStringLiteral("icon"), ChannelUtil::getChannelIconFromDetails(span.name, span.secret));
        piece.insert(QStringLiteral("typeLabel"), ChannelUtil::getChannelTypeLabelFromDetails(span.name, span.secret));
        piece.insert(QStringLiteral("regionScope"), scope);
        break;
    }
    case Kind::ContactCard:
        piece.insert(QStringLiteral("name"), span.name);
        piece.insert(QStringLiteral("type"), span.type);
        piece.insert(QStringLiteral("shortKey"), ContactUtil::formatPublicKeyShort(span.publicKey, 3));
        break;
    default: break;
    }
    return piece;
}

void openChannel(const Channel &channel) { ChannelMessagesScreen::open(channel); }

// `addAtOnce` is true for the card's own button and false for a tap on a card that is not yet
// known.
void openAddContact(const AutoLinkSpan &card, bool addAtOnce) {
    Navigator::instance().open<AddContactScreenState>(
        {.name = card.name, .type = card.type, .publicKey = card.publicKey, .addAtOnce = addAtOnce});
}

} // namespace

AutoLinkTextState::AutoLinkTextState(QObject *parent) : QObject(parent) {}

void AutoLinkTextState::setText(const QString &text) {
    // While there are no pieces, setting an equal text still rebuilds and emits.
    if (text == _text && !_pieces.isEmpty()) return;
    _text = text;
    rebuild();
}

void AutoLinkTextState::setIsOutgoing(bool isOutgoing) {
    // The direction is an input of the matcher, so a change means parsing again, not just drawing
    // again.
    if (isOutgoing == _isOutgoing && !_pieces.isEmpty()) return;
    _isOutgoing = isOutgoing;
    rebuild();
}

// Refills every derived field before emitting, so a handler of `changed` reads pieces, spans and
// plain text from the same run. The own name is read at this moment and stays in the result until
// the next rebuild.
void AutoLinkTextState::rebuild() {
    _spans = AutoLinkMatchers::spans(_text, _isOutgoing, ownName());
    _pieces.clear();
    // Starts true and is cleared by the first element, so a text that yields no spans counts as
    // plain.
    _plain = true;
    for (qsizetype i = 0; i < _spans.size(); ++i) {
        if (_spans[i].kind == Kind::Text) {
            appendWords(_pieces, _spans[i].text);
        } else {
            // The index counts text spans too: in "hi" followed by a link, the link has index 1.
            // The actions look it up in `_spans`, so numbering the elements alone would pick the
            // wrong span.
            _pieces.append(elementPiece(_spans[i], int(i)));
            _plain = false;
        }
    }
    _plainText = _plain ? _text.split(lineBreak()).join(QLatin1Char('\n')) : QString();
    Q_EMIT changed();
}

// Null for an index out of range or a span of another kind. The pointer leads into `_spans` and
// holds only until the next rebuild, so callers must copy what a task needs.
const AutoLinkSpan *AutoLinkTextState::span(int index, AutoLinkSpan::Kind kind) const {
    if (index < 0 || index >= _spans.size() || _spans[index].kind != kind) return nullptr;
    return &_spans[index];
}

void AutoLinkTextState::activate(int index) {
    if (index < 0 || index >= _spans.size()) return;
    // Copied so that nothing below depends on the list, which a rebuild replaces.
    const AutoLinkSpan span = _spans[index];
    TaskOwner &application = TaskOwner::application();
    switch (span.kind) {
    case Kind::Url:
        application.start([text = span.text]() -> OwnedTask<void> { co_await NavigationUtil::openUrl(text); });
        break;
    case Kind::Email:
        application.start([text = span.text]() -> OwnedTask<void> {
            // The scheme is put in front here, so the span's text has to be the bare address.
            co_await NavigationUtil::openUrl(QStringLiteral("mailto:") + text);
        });
        break;
    case Kind::AppLink:
        application.start(
            [text = span.text]() -> OwnedTask<void> { co_await NavigationUtil::navigateToDeepLink(text); });
        break;
    // Lower case before the lookup, so that "#News" and "#news" lead to the same channel; the join
    // form gets the same lower-case name.
    case Kind::Hashtag: application.start(openHashtagChannel(span.text.toLower())); break;
    case Kind::ChannelCard: application.start(openChannelCard(span)); break;
    case Kind::ContactCard: application.start(openContactCard(span)); break;
    default: break;
    }
}

void AutoLinkTextState::addContact(int index) {
    if (const AutoLinkSpan *card = span(index, Kind::ContactCard)) openAddContact(*card, true);
}

// Takes its argument by value, as the coroutine can run on after its caller returns. A channel
// found in the database is opened at once; with no database, or no such channel, the join form
// follows.
OwnedTask<void> AutoLinkTextState::openHashtagChannel(QString hashtag) {
    if (const auto database = DatabaseManager::currentDatabase()) {
        if (const std::optional<Channel> channel = co_await database->getHashtagChannel(hashtag)) {
            openChannel(*channel);
            co_return;
        }
    }
    const AppLocalizations &strings = R::strings();
    NavigationUtil::CreateChannelOptions options;
    // The options pin the form to this one channel: the name is set and read-only, neither name
    // nor secret is asked for, and the callback opens the channel once it has been created.
    options.name = hashtag;
    options.subtitle = strings.you_havent_joined_this_public_channel_yet();
    options.helpText = strings.hashtag_channels_are_public_anyone_can_join_at_any_time();
    options.readOnlyName = true;
    options.buttonText = strings.join_channel();
    options.showNameInput = false;
    options.showSecretInput = false;
    options.isHashtagChannel = true;
    options.generateSecretKey = false;
    options.autoDismissCurrentScreen = false;
    options.showChannelAddedMessage = false;
    options.onChannelCreated = openChannel;
    co_await NavigationUtil::goToCreateChannelScreen(QStringLiteral("tag"), hashtag, std::move(options));
}

// The secret, not the name, decides whether the channel is already held, so a card under another
// name still opens the existing channel.
OwnedTask<void> AutoLinkTextState::openChannelCard(AutoLinkSpan card) {
    if (const auto database = DatabaseManager::currentDatabase()) {
        if (const std::optional<Channel> channel = co_await database->getChannelBySecret(card.secret)) {
            openChannel(*channel);
            co_return;
        }
    }
    // The link's own screen offers to add the channel.
    co_await NavigationUtil::navigateToDeepLink(card.text);
}

// Tries contacts, then discovered contacts, then the own key, and offers to add only when none
// matches. A key in both tables therefore opens the contact screen. Without a database both
// lookups are skipped.
OwnedTask<void> AutoLinkTextState::openContactCard(AutoLinkSpan card) {
    if (const auto database = DatabaseManager::currentDatabase()) {
        if (co_await database->getContact(card.publicKey)) {
            Navigator::instance().open<ContactScreenState>({.publicKey = card.publicKey});
            co_return;
        }
        if (co_await database->getDiscoveredContact(card.publicKey)) {
            Navigator::instance().open<DiscoveredContactScreenState>({.publicKey = card.publicKey});
            co_return;
        }
    }
    const auto selfInfo = ConnectionManager::currentSelfInfo();
    // The own card opens nothing, so the node is not offered itself as a contact. Without self
    // info this test cannot match.
    if (selfInfo && selfInfo->publicKey == card.publicKey) co_return;
    openAddContact(card, false);
}

void AutoLinkTextState::copyPosition(int index) {
    const AutoLinkSpan *position = span(index, Kind::LatLong);
    if (!position) return;
    // The text is copied out first because `position` points into the span list. The message waits
    // until the copy call has finished.
    TaskOwner::application().start([text = position->text]() -> OwnedTask<void> {
        co_await ClipboardUtil::copy(text, false);
        co_await DialogUtil::showInfoMessage(text, R::strings().copied_to_clipboard());
    });
}

void AutoLinkTextState::viewPositionOnMap(int index) {
    const AutoLinkSpan *position = span(index, Kind::LatLong);
    // Both coordinates are optional, and reading an empty optional is undefined, so one missing
    // value leaves the map closed.
    if (!position || !position->latitude || !position->longitude) return;
    const QGeoCoordinate coordinate(*position->latitude, *position->longitude);
    Navigator::instance().open<MapScreenState>({.position = coordinate, .centre = coordinate, .zoom = 16});
}

// Passes on the position as text, not as parsed numbers, so no check for missing coordinates is
// needed.
void AutoLinkTextState::openPositionInAppleMaps(int index) {
    const AutoLinkSpan *position = span(index, Kind::LatLong);
    if (!position) return;
    TaskOwner::application().start(
        [text = position->text]() -> OwnedTask<void> { co_await NavigationUtil::navigateToAppleMaps(text); });
}

void AutoLinkTextState::openPositionInGoogleMaps(int index) {
    const AutoLinkSpan *position = span(index, Kind::LatLong);
    if (!position) return;
    TaskOwner::application().start(
        [text = position->text]() -> OwnedTask<void> { co_await NavigationUtil::navigateToGoogleMaps(text); });
}
