/*
 * Copies text to the system clipboard and reads it back, treating a missing clipboard as an
 * ordinary case that yields nothing.
 */
#include "navigation/clipboard_util.h"

#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "r.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// The clipboard of the graphical application; none in a console program,
// where asking for it would abort.
QClipboard *systemClipboard() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}
} // namespace

QCoro::Task<void> ClipboardUtil::copy(QString text, bool showSuccessMessage) {
    // Either missing piece, the view or the clipboard, ends the coroutine early with nothing
    // copied and no message shown.
    if (!Navigator::instance().hasContext()) co_return;
    QClipboard *clipboard = systemClipboard();
    if (!clipboard) co_return;
    clipboard->setText(text);
    if (showSuccessMessage)
        co_await DialogUtil::showSuccessMessage(R::strings().copied_to_clipboard(), std::nullopt,
                                                copiedMessageDuration);
}

std::optional<QString> ClipboardUtil::readText() {
    QClipboard *clipboard = systemClipboard();
    if (!clipboard) return std::nullopt;
    const QMimeData *data = clipboard->mimeData();
    // Content without text, such as an image alone, gives none, so callers can tell it from an
    // empty string.
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}
