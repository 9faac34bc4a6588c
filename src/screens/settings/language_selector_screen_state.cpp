/*
 * Builds the list of languages from a fixed table, the search text and the stored preference, and
 * passes a tapped choice to the opener's callback. Every change of an input ends in rebuild(),
 * which filters the table and replaces the model's rows, with Auto in front. choose() maps a row
 * number back through the same filtered list, so that list and the model must be replaced
 * together. Choosing does not move the mark by itself: it moves when the preference reports a
 * change.
 */
#include "language_selector_screen_state.h"

#include "preferences.h"
#include "r.h"
#include "utils/call.h"

const ScreenRegistration &LanguageSelectorScreenState::registration =
    ScreenRegistry::add<LanguageSelectorScreenState>();

// The table is built once and shared. A language's position gives its row key in rebuild(), so the
// table must stay fixed while the application runs and hold no duplicates.
const QList<LanguageSelectorScreenState::Language> &LanguageSelectorScreenState::all() {
    static const QList<Language> languages = {
        {QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("Catalan"), QStringLiteral("ca")},
        {QStringLiteral("Chinese (Simplified)"), QStringLiteral("zh-CN")},
        {QStringLiteral("Chinese (Traditional)"), QStringLiteral("zh-TW")},
        {QStringLiteral("Czech"), QStringLiteral("cs")},
        {QStringLiteral("Dutch"), QStringLiteral("nl")},
        {QStringLiteral("French"), QStringLiteral("fr")},
        {QStringLiteral("German"), QStringLiteral("de")},
        {QStringLiteral("Hungarian"), QStringLiteral("hu")},
        {QStringLiteral("Italian"), QStringLiteral("it")},
        {QStringLiteral("Japanese"), QStringLiteral("ja")},
        {QStringLiteral("Korean"), QStringLiteral("ko")},
        {QStringLiteral("Polish"), QStringLiteral("pl")},
        {QStringLiteral("Portuguese"), QStringLiteral("pt-PT")},
        {QStringLiteral("Romanian"), QStringLiteral("ro")},
        {QStringLiteral("Russian"), QStringLiteral("ru")},
        {QStringLiteral("Slovak"), QStringLiteral("sk")},
        {QStringLiteral("Spanish"), QStringLiteral("es")},
        {QStringLiteral("Swedish"), QStringLiteral("sv-SE")},
        {QStringLiteral("Ukrainian"), QStringLiteral("uk")},
    };
    return languages;
}

// Matches a part of the name or of the tag, ignoring case, and keeps the table's order. For
// example, "ZH" finds both Chinese entries through their tags, zh-CN and zh-TW.
QList<LanguageSelectorScreenState::Language> LanguageSelectorScreenState::search(const QList<Language> &languages,
                                                                                 const QString &text) {
    if (text.isEmpty()) return languages;
    const QString needle = text.toLower();
    QList<Language> found;
    for (const Language &language : languages) {
        if (language.displayName.toLower().contains(needle) || language.tag.toLower().contains(needle))
            found.append(language);
    }
    return found;
}

LanguageSelectorScreenState::LanguageSelectorScreenState(Args args, QObject *parent)
    : ScreenState(parent), _onSelected(std::move(args.onSelected)),
      _model(new KeyedRowListModel(
          {QByteArrayLiteral("title"), QByteArrayLiteral("subtitle"), QByteArrayLiteral("selected")}, this)) {
    // An empty value means that no language is stored, which marks Auto.
    connect(&Preferences::appLanguage(), &StringPreference::changed, this, [this](std::optional<QString> value) {
        _stored = std::move(value);
        rebuild();
    });
    // Auto's texts come from the catalogue.
    connect(R::instance(), &R::stringsChanged, this, &LanguageSelectorScreenState::rebuild);
    rebuild();
    load();
}

void LanguageSelectorScreenState::load() {
    _stored = Preferences::appLanguage().value();
    rebuild();
}

void LanguageSelectorScreenState::setSearchText(const QString &text) {
    // Repeated text is ignored, so the model is not replaced for nothing.
    if (text == _searchText) return;
    _searchText = text;
    rebuild();
}

void LanguageSelectorScreenState::rebuild() {
    _shown = search(all(), _searchText);
    QList<KeyedRowListModel::Row> rows;
    rows.reserve(_shown.size() + 1);
    const AppLocalizations &strings = R::strings();
    // Auto has key 0 and is added outside the filter, so it stays listed even when the search
    // finds nothing.
    rows.append({0, {strings.auto_language(), strings.device_language(), !_stored.has_value()}});
    for (const Language &language : std::as_const(_shown)) {
        // The key comes from the full table, not from the filtered position, so a language keeps
        // it while the search changes. French has index 6 and thus key 7, even when the search
        // "fr" makes it row 1.
        const int64_t id = all().indexOf(language) + 1;
        // A stored tag that is not in the table marks no row at all, Auto included.
        rows.append({id, {language.displayName, language.tag, _stored == language.tag}});
    }
    _model->replace(rows);
}

void LanguageSelectorScreenState::choose(int row) {
    // Row numbers run up to and including the size of the filtered list, because Auto takes row 0.
    if (row < 0 || row > _shown.size() || !_onSelected) return;
    // Language rows are shifted by one for Auto: with "zh" searched, row 2 is entry 1 of the
    // filtered list and passes "zh-TW".
    _onSelected(row == 0 ? std::nullopt : std::optional(_shown.at(row - 1).tag));
}
