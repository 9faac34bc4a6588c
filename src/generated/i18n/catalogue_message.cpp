/*
 * Fills message patterns with arguments and picks the pattern that suits a count. format() renders
 * the Other pattern directly, while formatCount() tries an exact pattern first and then asks ICU
 * for the plural category. The ICU rules are shared by all messages through a cache guarded by a
 * mutex.
 */
#include "generated/i18n/catalogue_message.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <mutex>

namespace {
QString render(const CatalogueMessage::Pattern &pattern, std::initializer_list<QStringView> arguments) {
    const QStringView *values = arguments.begin();
    const auto argumentCount = int(arguments.size());
    // The first pass only adds up the length, so that the text can be reserved in one go. Both
    // passes must treat the pieces alike; a slot whose argument was not supplied adds nothing in
    // either.
    qsizetype length = 0;
    for (int i = 0; i < pattern.size; ++i) {
        const auto &piece = pattern.pieces[i];
        if (piece.argument < 0)
            length += piece.literal.size();
        else if (piece.argument < argumentCount)
            length += values[piece.argument].size();
    }
    QString text;
    text.reserve(length);
    for (int i = 0; i < pattern.size; ++i) {
        const auto &piece = pattern.pieces[i];
        if (piece.argument < 0)
            text.append(piece.literal);
        else if (piece.argument < argumentCount)
            text.append(values[piece.argument]);
    }
    return text;
}

// PluralRules objects are costly to build; one per locale name, kept for the program's life.
const icu::PluralRules *rulesFor(const QString &localeName) {
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<icu::PluralRules>> cache;
    // Covers both lookup and insertion. The returned pointer outlives the lock because entries are
    // never removed or replaced.
    std::lock_guard lock(mutex);
    auto found = cache.find(localeName);
    if (found == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(
            icu::PluralRules::forLocale(icu::Locale(localeName.toLatin1().constData()), status));
        // A failure is cached as null, so it is not tried again for that name and pluralCategory()
        // answers Other.
        if (U_FAILURE(status)) rules.reset();
        found = cache.emplace(localeName, std::move(rules)).first;
    }
    return found->second.get();
}

CatalogueMessage::Category categoryNamed(const icu::UnicodeString &keyword) {
    // Must stay in the order of the enum, since the index found is cast to Category.
    static const std::array<const char *, CatalogueMessage::CategoryCount> names{"zero", "one",  "two",
                                                                                 "few",  "many", "other"};
    for (int i = 0; i < CatalogueMessage::CategoryCount; ++i) {
        if (keyword == icu::UnicodeString(names[i], -1, US_INV)) return CatalogueMessage::Category(i);
    }
    return CatalogueMessage::Other;
}
} // namespace

QString CatalogueMessage::format(std::initializer_list<QStringView> arguments) const {
    return render(patterns[Other], arguments);
}

QString CatalogueMessage::formatCount(const QString &localeName, qint64 count,
                                      std::initializer_list<QStringView> arguments) const {
    // Zero, One and Two have the values 0, 1 and 2, so the count is itself the index. English puts
    // 0 in the category Other, yet a Zero pattern is still used for it here.
    if (count >= 0 && count <= 2 && patterns[size_t(count)].present) return render(patterns[size_t(count)], arguments);
    const Category category = pluralCategory(localeName, count);
    if (patterns[category].present) return render(patterns[category], arguments);
    if (category == Two && patterns[Few].present) return render(patterns[Few], arguments);
    return render(patterns[Other], arguments);
}

CatalogueMessage::Category CatalogueMessage::pluralCategory(const QString &localeName, qint64 count) {
    const icu::PluralRules *rules = rulesFor(localeName);
    if (rules == nullptr) return Other;
    return categoryNamed(rules->select(double(count)));
}
