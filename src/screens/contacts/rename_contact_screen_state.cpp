#include "rename_contact_screen_state.h"

#include "exceptions/device_not_connected_exception.h"
#include "manager/database_manager.h"
#include "manager/request_manager.h"
#include "r.h"
#include "utils/call.h"
#include "utils/dialog_util.h"
#include "utils/result_dropped.h"
#include "utils/validation_util.h"

#include <QTextBoundaryFinder>

namespace {
// Where the first `count` user-perceived characters of `text` end.
qsizetype characterEnd(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text.size();
        end = next;
    }
    return end;
}
} // namespace

RenameContactScreenState::RenameContactScreenState(QObject *parent) : QObject(parent) {}

RenameContactScreenState::~RenameContactScreenState() = default;

void RenameContactScreenState::open(const QVariant &contact) {
    _contact = contact.value<Contact>();
    _customName = _contact.customName.value_or(QString());
    Q_EMIT openedChanged();
    Q_EMIT customNameChanged();
}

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

void RenameContactScreenState::setSaving(bool saving) {
    if (saving == _saving) return;
    _saving = saving;
    Q_EMIT savingChanged();
}

void RenameContactScreenState::save() {
    if (_saving) return;
    setSaving(true);
    _tasks.start(store(_customName.trimmed()));
}

OwnedTask<void> RenameContactScreenState::store(QString name) {
    if (!name.isEmpty()) {
        if (const std::optional<QString> problem = ValidationUtil::validateName(name)) {
            setSaving(false);
            co_await call([&] { return DialogUtil::showErrorMessage(*problem); });
            co_return;
        }
    }
    std::exception_ptr failure;
    try {
        // Without a store the rename would be reported done with nothing written.
        if (!DatabaseManager::currentDatabase()) throw DeviceNotConnectedException();
        const std::optional<QString> customName = name.isEmpty() ? std::nullopt : std::optional(name);
        co_await call([&] { return RequestManager::renameContact(_contact.publicKey, customName); });
        co_await call([] { return DialogUtil::showSuccessMessage(R::strings().contact_has_been_renamed()); });
    } catch (const ResultDropped &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    setSaving(false);
    if (failure) {
        co_await call([&] { return DialogUtil::showErrorException(failure); });
        co_return;
    }
    Navigator::instance().close(_screenId);
}

void RenameContactScreenState::goBack() { Navigator::instance().goBack(); }
