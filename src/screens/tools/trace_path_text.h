#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The trace path field's text: comma-separated hop hashes in hexadecimal,
// each of the hop size in bytes.
class TracePathText {
public:
    TracePathText() = delete;

    struct Checked {
        // The text with every space removed.
        QString text;
        // Its entries; empty for an empty text or when an entry was refused.
        QStringList entries;
        // Why the text was refused: an entry (an empty one too) that is not
        // 2 × hop size characters long.
        std::optional<QString> error;
    };
    static Checked check(const QString &text, int hopSize);

    // The entries followed by the way back: every entry but the last, in
    // reverse order (a1,b2,c3 becomes a1,b2,c3,b2,a1).
    static QStringList withReturnPath(const QStringList &entries);

    // The field's example for a hop size; none for a size it does not know.
    static std::optional<QString> hint(int hopSize);
};
