#include "add_quick_message_screen_state.h"

#include "manager/database_manager.h"
#include "r.h"
#include "utils/call.h"
#include "utils/dialog_util.h"
#include "utils/navigator.h"
#include "utils/result_dropped.h"

#include <QTextBoundaryFinder>

int AddQuickMessageScreenState::countCharacters(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString AddQuickMessageScreenState::leftCharacters(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}

AddQuickMessageScreenState::AddQuickMessageScreenState(QObject *parent) : QObject(parent) {}

AddQuickMessageScreenState::~AddQuickMessageScreenState() = default;

void AddQuickMessageScreenState::open(const QVariantMap &quickMessage) {
    if (quickMessage.contains(QStringLiteral("id"))) {
        _editedId = quickMessage.value(QStringLiteral("id")).toLongLong();
        setText(quickMessage.value(QStringLiteral("text")).toString());
        setFavourite(quickMessage.value(QStringLiteral("isFavourite")).toBool());
    }
    Q_EMIT openedChanged();
}

QString AddQuickMessageScreenState::title() const {
    return _editedId ? R::strings().edit_quick_message() : R::strings().add_quick_message();
}

void AddQuickMessageScreenState::setText(const QString &text) {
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

void AddQuickMessageScreenState::setSaving(bool saving) {
    if (saving == _saving) return;
    _saving = saving;
    Q_EMIT savingChanged();
}

void AddQuickMessageScreenState::save() {
    if (_saving) return;
    setSaving(true);
    _tasks.start(store());
}

OwnedTask<void> AddQuickMessageScreenState::store() {
    const QString text = _text.trimmed();
    if (text.isEmpty()) {
        setSaving(false);
        co_await call([] { return DialogUtil::showErrorMessage(R::strings().message_is_required()); });
        co_return;
    }
    const bool favourite = _favourite;
    const std::optional<int64_t> id = _editedId;
    std::exception_ptr failure;
    try {
        if (const auto database = DatabaseManager::currentDatabase()) {
            if (id) {
                co_await call([&] { return database->updateQuickMessage(*id, text, favourite); });
            } else {
                co_await call([&] { return database->insertQuickMessage(text, favourite); });
            }
        }
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        setSaving(false);
        co_await call([&] { return DialogUtil::showErrorException(failure); });
        co_return;
    }
    setSaving(false);
    // Any bar or dialog still open goes first, then the screen.
    DialogUtil::closeAll();
    Navigator::instance().closeScreen(QStringLiteral("AddQuickMessageScreen"));
}

void AddQuickMessageScreenState::goBack() { Navigator::instance().goBack(); }
