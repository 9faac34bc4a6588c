/*
 * Holds the text of a rename form and saves it. Edits pass through setCustomName, which limits the
 * length in whole visible characters, and save works on a trimmed copy, leaving the field as
 * typed. An empty name is valid and takes the custom name away.
 */
#include "rename_contact_screen_state.h"

#include "exceptions/device_not_connected_exception.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "navigation/dialog_util.h"
#include "r.h"
#include "utils/call.h"
#include "utils/result_dropped.h"
#include "utils/validation_util.h"

#include <QTextBoundaryFinder>

namespace {
// Where the first `count` user-perceived characters of `text` end.
qsizetype characterEnd(const QString &text, int count) {
    // Counts graphemes, not UTF-16 units: an "e" followed by a combining accent is two units but
    // one character, and is never split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text has fewer than `count` characters, so all of it is kept.
        if (next < 0) return text.size();
        end = next;
    }
    return end;
}
} // namespace

const ScreenRegistration &RenameContactScreenState::registration =
    ScreenRegistry::add<RenameContactScreenState>("RenameContactScreen");

// The stored name is taken as it is, without the length limit of setCustomName.
RenameContactScreenState::RenameContactScreenState(Args args, QObject *parent)
    : ScreenState(parent), _contact(std::move(args.contact)), _customName(_contact.customName.value_or(QString())) {}

RenameContactScreenState::~RenameContactScreenState() = default;

void RenameContactScreenState::setCustomName(const QString &name) {
    const QString kept = name.left(characterEnd(name, maximumCharacters));
    if (kept == _customName) {
        // The field still shows what was refused: it is told the kept text again.
        if (kept != name) Q_EMIT customNameChanged();
        return;
    }
    _customName = kept;
    Q_EMIT customNameChanged();
}

int RenameContactScreenState::characterCount() const {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, _customName);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void RenameContactScreenState::clear() { setCustomName(QString()); }

void RenameContactScreenState::save() {
    const QString name = _customName.trimmed();
    // Validation is skipped for an empty name, which store turns into no custom name.
    if (!name.isEmpty()) {
        if (const std::optional<QString> problem = ValidationUtil::validateName(name)) {
            tasks().start([problem = *problem]() -> OwnedTask<void> {
                co_await call([&] { return DialogUtil::showErrorMessage(problem); });
            });
            return;
        }
    }
    runAction(store(name), QString(), R::strings().contact_has_been_renamed());
}

OwnedTask<void> RenameContactScreenState::store(QString name) {
    // Without a store the rename would be reported done with nothing written.
    if (!context().store()) throw DeviceNotConnectedException();
    const std::optional<QString> customName = name.isEmpty() ? std::nullopt : std::optional(name);
    co_await call([&] { return RequestManager::renameContact(_contact.publicKey, customName); });
}
