#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// The system clipboard. Copying talks to the user, so it happens only while a
// view is shown (Navigator::hasContext()); without one nothing is copied.
class ClipboardUtil {
public:
    ClipboardUtil() = delete;

    static constexpr std::chrono::milliseconds copiedMessageDuration{2000};

    // Puts `text` on the clipboard and, with `showSuccessMessage`, shows the
    // "Copied to Clipboard" bar for 2 s. Completes once the bar is on its way.
    static QCoro::Task<void> copy(QString text, bool showSuccessMessage = true);

    // The clipboard's plain text; none when it holds no text or no graphical
    // application runs.
    static std::optional<QString> readText();
};
