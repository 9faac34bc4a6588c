/*
 * Splits a typed path into hops, refuses it unless they all have the length the hop size asks for,
 * and extends accepted entries with their way back. An empty text is not an error, so callers test
 * the text before the error.
 */
#include "screens/tools/trace_path_text.h"

#include "r.h"

#include <algorithm>

TracePathText::Checked TracePathText::check(const QString &text, int hopSize) {
    Checked checked;
    checked.text = text;
    checked.text.removeIf([](QChar c) { return c.isSpace(); });
    if (checked.text.isEmpty()) return checked;
    const QStringList entries = checked.text.split(QLatin1Char(','));
    // A byte takes two characters: at size 2 each entry needs 4. The empty entry after a trailing
    // comma fails too.
    const bool allOfOneSize =
        std::all_of(entries.begin(), entries.end(), [&](const QString &entry) { return entry.size() == 2 * hopSize; });
    if (!allOfOneSize) {
        checked.error = R::strings().each_path_entry_must_be_x_bytes(hopSize, 2 * hopSize);
        return checked;
    }
    checked.entries = entries;
    return checked;
}

QStringList TracePathText::withReturnPath(const QStringList &entries) {
    QStringList path = entries;
    // Starting at size - 2 skips the turning hop; the index is signed, so an empty list starts at
    // -2 and adds nothing.
    for (qsizetype i = entries.size() - 2; i >= 0; --i)
        path.append(entries.at(i));
    return path;
}

std::optional<QString> TracePathText::hint(int hopSize) {
    switch (hopSize) {
    case 1: return QStringLiteral("e.g: aa,bb,cc");
    case 2: return QStringLiteral("e.g: aaaa,bbbb,cccc");
    case 4: return QStringLiteral("e.g: aaaaaaaa,bbbbbbbb");
    default: return std::nullopt;
    }
}
