/*
 * Holds the form for a quick message. Text from the arguments or from the view passes through
 * leftCharacters, so _text stays within the limit. On save a trimmed copy goes to store, where
 * _editedId decides between an update and an insert.
 */
#include "add_quick_message_screen_state.h"

#include "database/database.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"

#include <QTextBoundaryFinder>

int AddQuickMessageScreenState::countCharacters(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after the start closes one character: "e", a combining accent and "a" give
    // boundaries 2 and 3, then -1, so the count is 2. Empty text gives -1 at once and counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString AddQuickMessageScreenState::leftCharacters(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text has no more than `count` characters and is returned whole.
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}

const ScreenRegistration &AddQuickMessageScreenState::registration =
    ScreenRegistry::add<AddQuickMessageScreenState>("AddQuickMessageScreen");

AddQuickMessageScreenState::AddQuickMessageScreenState(Args args, QObject *parent) : ScreenState(parent) {
    if (!args.quickMessage) return;
    _editedId = args.quickMessage->id;
    _text = leftCharacters(args.quickMessage->text_, maximumCharacters);
    _favourite = args.quickMessage->isFavourite;
}

AddQuickMessageScreenState::~AddQuickMessageScreenState() = default;

QString AddQuickMessageScreenState::title() const {
    return _editedId ? R::strings().edit_quick_message() : R::strings().add_quick_message();
}

void AddQuickMessageScreenState::setText(const QString &text) {
    // Pasting 200 characters over a short text keeps the first 150, and the last signal makes the
    // view read them back.
    const QString kept = leftCharacters(text, maximumCharacters);
    if (kept == _text) {
        // The field still shows what was refused: it is told the kept text again.
        if (kept != text) Q_EMIT textChanged();
        return;
    }
    _text = kept;
    Q_EMIT textChanged();
}

void AddQuickMessageScreenState::setFavourite(bool favourite) {
    if (favourite == _favourite) return;
    _favourite = favourite;
    Q_EMIT favouriteChanged();
}

void AddQuickMessageScreenState::save() {
    if (isBusy()) return;
    // Trimming works on a copy, so text made only of spaces is refused while the field keeps what
    // was typed.
    const QString text = _text.trimmed();
    if (text.isEmpty()) {
        tasks().start([]() -> OwnedTask<void> {
            co_await call([] { return DialogUtil::showErrorMessage(R::strings().message_is_required()); });
        });
        return;
    }
    runAction(store(text, _favourite), QString());
}

OwnedTask<void> AddQuickMessageScreenState::store(QString text, bool favourite) {
    // The id is copied and the parameters are taken by value, so the lambdas below refer to the
    // coroutine's own frame during the awaits.
    const std::optional<int64_t> id = _editedId;
    if (const auto database = context().store()) {
        if (id) {
            co_await call([&] { return database->updateQuickMessage(*id, text, favourite); });
        } else {
            co_await call([&] { return database->insertQuickMessage(text, favourite); });
        }
    }
    // Any bar or dialog still open goes first, then the screen.
    DialogUtil::closeAll();
}
