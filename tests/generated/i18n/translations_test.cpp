/*
 * Holds the app's generated translation classes to per-language JSON fixtures, and tests the
 * checks themselves on small made-up catalogues. AppCatalogue and FakeCatalogue put both kinds
 * behind the TranslationCatalogue interface, so TranslationChecks treats them alike. The
 * parameterized test takes a locale, looks for its data file, parent and fixture, and prints the
 * failure strings that come back. The plain tests build a catalogue or fixture per case and
 * compare those strings with expected wording, so rewording or reordering the failures in
 * TranslationChecks breaks them. The toolkit cases also depend on Qt's own .qm files in
 * QtTranslations::directory().
 */
#include "generated/i18n/app_localizations.h"
#include "generated/i18n/lookup_app_localizations.h"
#include "translation_checks.h"
#include "ui/qt_translations.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {
// A catalogue class as the checks see it.
class AppCatalogue : public TranslationCatalogue {
public:
    explicit AppCatalogue(const QString &locale) : _strings(lookupAppLocalizations(AppLocale::fromString(locale))) {}
    QString localeName() const override { return _strings->localeName(); }
    QStringList getterKeys() const override { return AppLocalizations::getterKeys(); }
    QStringList methodKeys() const override { return AppLocalizations::methodKeys(); }
    // A key for which text() has no value reads as an empty string here, so a caller cannot tell
    // it from a text that is empty.
    QString getter(const QString &key) const override { return _strings->text(key).value_or(QString()); }
    const CatalogueMessage *message(const QString &key) const override { return _strings->message(key); }
    std::optional<QString> text(const QString &key, const QVariantList &arguments) const override {
        return _strings->text(key, arguments);
    }

private:
    std::unique_ptr<AppLocalizations> _strings;
};

// A small catalogue made of texts, for the checks' own cases.
class FakeCatalogue : public TranslationCatalogue {
public:
    // Cuts each pattern into the literal and placeholder pieces that CatalogueMessage formats
    // from. The methods map goes from key to category name to pattern, with {x} and {y} as the
    // placeholders.
    FakeCatalogue(QString locale, QMap<QString, QString> getters, QMap<QString, QMap<QString, QString>> methods)
        : _locale(std::move(locale)), _getters(std::move(getters)) {
        // The position of a name is its index into CatalogueMessage::patterns, so the order has to
        // follow the category enumerators; text() relies on this when it looks at One.
        static const QStringList categories{u"zero"_qs, u"one"_qs, u"two"_qs, u"few"_qs, u"many"_qs, u"other"_qs};
        for (auto it = methods.cbegin(); it != methods.cend(); ++it) {
            CatalogueMessage message{};
            for (int c = 0; c < CatalogueMessage::CategoryCount; ++c) {
                // A category left out of the map stays absent in the value-initialized message,
                // while one given as an empty string becomes present with no pieces. The cases of
                // a missing and of an empty few form rest on that difference.
                if (!it.value().contains(categories[c])) continue;
                auto &pieces = _pieces.emplace_back();
                // The views pushed below point into this stored string, not into the caller's map,
                // which may be gone once the constructor returns.
                const QString &pattern = _texts.emplace_back(it.value().value(categories[c]));
                qsizetype start = 0;
                // For "{x} of {y}" the scan finds a placeholder at 0 and sets start to 3, then
                // finds one at 7, which first pushes the literal " of " (4 characters from 3) and
                // sets start to 10. That is the pattern's length, so no tail follows.
                for (qsizetype i = 0; i < pattern.size(); ++i) {
                    // Only braces around exactly one character make a placeholder; other braces
                    // stay literal text. The bound on i + 2 also keeps the last lookup inside the
                    // pattern.
                    if (pattern[i] != u'{' || i + 2 >= pattern.size() || pattern[i + 2] != u'}') continue;
                    if (i > start) pieces.push_back({QStringView(pattern).mid(start, i - start), -1});
                    // The second member is the argument's index, x giving 0 and y giving 1; the
                    // literal pieces carry -1 there.
                    pieces.push_back({{}, pattern[i + 1].unicode() - u'x'});
                    start = i + 3;
                }
                if (start < pattern.size()) pieces.push_back({QStringView(pattern).mid(start), -1});
                // The pointer is taken only after the last push_back, because a growing vector may
                // move its storage.
                message.patterns[size_t(c)] = {pieces.data(), int(pieces.size()), true};
            }
            _methods.insert(it.key(), message);
        }
    }
    QString localeName() const override { return _locale; }
    QStringList getterKeys() const override { return _getters.keys(); }
    QStringList methodKeys() const override { return _methods.keys(); }
    QString getter(const QString &key) const override { return _getters.value(key); }
    const CatalogueMessage *message(const QString &key) const override {
        const auto found = _methods.find(key);
        // The pointer leads into the map itself. It stays valid as long as the catalogue does,
        // since nothing changes _methods after the constructor.
        return found == _methods.end() ? nullptr : &found.value();
    }
    std::optional<QString> text(const QString &key, const QVariantList &arguments) const override {
        // A call without arguments asks for a getter, so the key of a method gives nothing here
        // even though it exists.
        if (arguments.isEmpty()) return _getters.contains(key) ? std::optional(_getters.value(key)) : std::nullopt;
        const CatalogueMessage *found = message(key);
        if (!found) return std::nullopt;
        QStringList values;
        for (const QVariant &argument : arguments)
            values.append(argument.toString());
        // A message with a one form is taken as counted: its first argument picks the form under
        // _locale, as 22 picks few in Polish. A message without one, such as x_of_y or a Japanese
        // text with only the other form, is filled in without choosing by count.
        const auto render = [&](std::initializer_list<QStringView> list) {
            return found->patterns[CatalogueMessage::One].present
                       ? found->formatCount(_locale, arguments.first().toLongLong(), list)
                       : found->format(list);
        };
        // An initializer list has its length fixed in the source, so each number of arguments
        // needs its own call. Three or more arguments give nothing.
        if (values.size() == 1) return render({values[0]});
        if (values.size() == 2) return render({values[0], values[1]});
        return std::nullopt;
    }

private:
    QString _locale;
    QMap<QString, QString> _getters;
    // These two deques own what _methods points into: the patterns' characters and the piece
    // arrays. A deque leaves its elements in place when it grows at the end, whereas a vector of
    // strings could move short ones together with their characters. A member-wise copy of a
    // catalogue would still point into the first one's deques.
    std::deque<QString> _texts;
    std::deque<std::vector<CatalogueMessage::Piece>> _pieces;
    QMap<QString, CatalogueMessage> _methods;
};

// QStringLiteral takes only a literal, so the build has to define the directory macro as a quoted
// string; the same holds for the fixtures' directory below.
QString dataFile(const QString &locale) {
    return QDir(QStringLiteral(TRELLUNE_CATALOGUE_DATA_DIR)).filePath(locale + QStringLiteral(".json"));
}

QString fixtureFile(const QString &locale) {
    return QDir(QStringLiteral(TRELLUNE_TRANSLATION_FIXTURES_DIR)).filePath(locale + QStringLiteral(".json"));
}

// The parent of each regional class, from the catalogue's locale list.
QMap<QString, QString> parents() {
    QFile file(dataFile(QStringLiteral("locales")));
    // A list that cannot be opened gives an empty map, and so does one that is not valid JSON,
    // since each step of the lookup below then yields an empty value.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QMap<QString, QString> parents;
    for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).object().value(u"locales").toArray()) {
        const QJsonObject object = entry.toObject();
        // Locales without a parent are left out, so value() on the result gives an empty string
        // for them, which the test reads as "no parent".
        if (object.contains(u"parent"))
            parents.insert(object.value(u"locale").toString(), object.value(u"parent").toString());
    }
    return parents;
}

// The expectation is not fatal: a test that loops over cases goes on after a failure, and the
// SCOPED_TRACE around the call names the case.
void expectNoFailures(const QStringList &failures) {
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n"
                                    << qPrintable(failures.join(QLatin1Char('\n')));
}

// Every supported locale but the source, by name.
std::vector<std::string> translatedLocales() {
    std::vector<std::string> names;
    for (const AppLocale &locale : AppLocalizations::supportedLocales())
        if (locale.toString() != u"en") names.push_back(locale.toString().toStdString());
    return names;
}

// The parameter is the locale's name, from which the test derives both its data file and its
// fixture.
class Translation : public ::testing::TestWithParam<std::string> {};
} // namespace

// Each language with a data file passes every check against its fixture; a regional class
// without one gives exactly its parent's texts and passes the checks under its own name.
TEST_P(Translation, PassesEveryCheck) {
    const QString locale = QString::fromStdString(GetParam());
    const AppCatalogue english(QStringLiteral("en"));
    const AppCatalogue translation(locale);
    // Were the lookup to answer with another class, the rest would check the wrong texts, so the
    // test stops here.
    ASSERT_EQ(translation.localeName(), locale);
    const QString parent = parents().value(locale);
    QString error;
    if (QFile::exists(dataFile(locale))) {
        const auto fixture = TranslationFixture::load(fixtureFile(locale), locale, &error);
        ASSERT_TRUE(fixture) << qPrintable(error);
        // Stays null for a language without a parent. It is declared outside the condition because
        // the checks use the raw pointer during the call below.
        std::unique_ptr<AppCatalogue> parentCatalogue;
        if (!parent.isEmpty()) parentCatalogue = std::make_unique<AppCatalogue>(parent);
        expectNoFailures(
            TranslationChecks::all(translation, english, *fixture, QtTranslations::directory(), parentCatalogue.get()));
        return;
    }
    // Only a regional class without a data file gets here. It is held to its parent's fixture, for
    // instance a zh_CN without a file of its own to the one of zh.
    if (!parent.isEmpty() && QFile::exists(dataFile(parent))) {
        const auto fixture = TranslationFixture::load(fixtureFile(parent), parent, &error);
        ASSERT_TRUE(fixture) << qPrintable(error);
        expectNoFailures(TranslationChecks::regional(translation, AppCatalogue(parent), english, *fixture));
        return;
    }
    // With neither its own data file nor a parent's, there is nothing to check. A fixture that
    // exists all the same is reported, as its rows would otherwise go unused without notice.
    EXPECT_FALSE(QFile::exists(fixtureFile(locale))) << "a fixture without a data file";
    GTEST_SKIP() << "no translation yet";
}

// The name generator puts the locale into the test's name. GoogleTest wants only letters, digits
// and underscores there, which names like pt_PT satisfy.
INSTANTIATE_TEST_SUITE_P(Translations, Translation, ::testing::ValuesIn(translatedLocales()),
                         [](const auto &info) { return info.param; });

namespace {
// A small English catalogue and a good Polish translation of it (one, few and many forms).
FakeCatalogue fakeEnglish() {
    // Returned as a temporary, so the catalogue is built straight in its final place and the
    // pointers between its members stay right.
    return FakeCatalogue(u"en"_qs, {{u"hello"_qs, u"Hello"_qs}, {u"ok"_qs, u"OK"_qs}, {u"copy"_qs, u"Copy"_qs}},
                         {{u"x_files"_qs, {{u"one"_qs, u"{x} file"_qs}, {u"other"_qs, u"{x} files"_qs}}},
                          {u"x_of_y"_qs, {{u"other"_qs, u"{x} of {y}"_qs}}}});
}

// Kept as plain maps, so that a case can alter one text before FakeCatalogue cuts the patterns
// into pieces. In Polish 1 takes the one form, 22 few and 5 many; no whole number takes other.
struct Polish {
    QMap<QString, QString> getters{{u"hello"_qs, u"Cześć"_qs}, {u"ok"_qs, u"OK"_qs}, {u"copy"_qs, u"Skopiuj"_qs}};
    QMap<QString, QMap<QString, QString>> methods{{u"x_files"_qs,
                                                   {{u"one"_qs, u"{x} plik"_qs},
                                                    {u"few"_qs, u"{x} pliki"_qs},
                                                    {u"many"_qs, u"{x} plików"_qs},
                                                    {u"other"_qs, u"{x} pliku"_qs}}},
                                                  {u"x_of_y"_qs, {{u"other"_qs, u"{x} z {y}"_qs}}}};
};

TranslationFixture polishFixture() {
    QString error;
    // Mixes rows written as objects with one written as an array, so both spellings are parsed.
    // The order matters to the cases below: they alter the first text row, hello, and remove the
    // last, x_of_y. The copy row needs Qt's qtbase_pl.qm, whose label for "&Copy" is the "Skopiuj"
    // of the Polish getters.
    auto fixture = TranslationFixture::parse(R"({
        "english": ["ok"],
        "texts": [
            {"key": "hello", "expected": "Cześć"},
            {"key": "x_files", "arguments": [22], "expected": "22 pliki"},
            ["x_of_y", [1, "b"], "1 z b"]
        ],
        "toolkit": [{"key": "copy", "file": "qtbase_pl.qm", "context": "QLineEdit", "source": "&Copy"}]
    })",
                                             u"pl"_qs, &error);
    EXPECT_TRUE(fixture) << qPrintable(error);
    // A failed parse has been reported by now; the empty fixture lets the calling test go on
    // without reading an optional that holds nothing.
    return fixture.value_or(TranslationFixture{});
}
} // namespace

// Starts each case from the good translation and its fixture, makes one change to either of them,
// and looks at what all() reports first.
TEST(TranslationChecks, EachFaultOfATranslationIsReported) {
    const QString qt = QtTranslations::directory();
    struct Case {
        const char *name;
        // Receives both the texts and the fixture, because a fault may lie in either and some
        // changes to a text need a matching change to the rows.
        std::function<void(Polish &, TranslationFixture &)> change;
        QString failure; // the start of the one failure reported; empty: none
    };
    const Case cases[] = {
        {"a good translation", [](Polish &, TranslationFixture &) {}, {}},
        {"an empty text", [](Polish &p, TranslationFixture &) { p.getters[u"hello"_qs] = QString(); },
         u"hello: empty text"_qs},
        {"an empty form", [](Polish &p, TranslationFixture &) { p.methods[u"x_files"_qs][u"few"_qs] = QString(); },
         u"x_files: empty few form"_qs},
        {"English on an unlisted key (or no text)",
         [](Polish &p, TranslationFixture &) { p.getters[u"hello"_qs] = u"Hello"_qs; },
         u"hello: reads as in English"_qs},
        {"a listed key that is not English",
         [](Polish &p, TranslationFixture &) { p.getters[u"ok"_qs] = u"Dobrze"_qs; },
         u"ok: listed in \"english\" but reads \"Dobrze\""_qs},
        {"a method left in English",
         [](Polish &p, TranslationFixture &f) {
             // The new text would also fail the row that expects "1 z b", so that row, the last
             // one, is removed to leave only the fault under test.
             p.methods[u"x_of_y"_qs] = {{u"other"_qs, u"{x} of {y}"_qs}};
             f.texts.removeLast();
         },
         u"x_of_y: reads as in English"_qs},
        {"a dropped placeholder",
         [](Polish &p, TranslationFixture &f) {
             // As above, the x_of_y row goes too, since without {y} the text can no longer read "1
             // z b".
             p.methods[u"x_of_y"_qs] = {{u"other"_qs, u"{x} z wszystkich"_qs}};
             f.texts.removeLast();
         },
         u"x_of_y: the other form drops {y}"_qs},
        {"a form without the count",
         [](Polish &p, TranslationFixture &) { p.methods[u"x_files"_qs][u"many"_qs] = u"wiele plików"_qs; },
         u"x_files: the many form drops {x}"_qs},
        {"a missing category", [](Polish &p, TranslationFixture &) { p.methods[u"x_files"_qs].remove(u"few"_qs); },
         u"x_files: no few form, which 2 takes under pl"_qs},
        {"a wrong row", [](Polish &, TranslationFixture &f) { f.texts.first().expected = u"Cześć "_qs; },
         u"hello [] under pl: reads \"Cześć\", expected \"Cześć \""_qs},
        {"a row of an unknown key", [](Polish &, TranslationFixture &f) { f.texts.first().key = u"helo"_qs; },
         u"helo [] under pl: no such key"_qs},
        {"a toolkit label unlike Qt's", [](Polish &p, TranslationFixture &) { p.getters[u"copy"_qs] = u"Kopiuj"_qs; },
         u"copy: reads \"Kopiuj\", Qt's label is \"Skopiuj\""_qs},
        {"an unknown key in the English list", [](Polish &, TranslationFixture &f) { f.english.append(u"okay"_qs); },
         u"english: unknown key okay"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are built anew for each case, so a change never reaches the next one.
        Polish polish;
        TranslationFixture fixture = polishFixture();
        c.change(polish, fixture);
        const FakeCatalogue translation(u"pl"_qs, polish.getters, polish.methods);
        const QStringList failures = TranslationChecks::all(translation, fakeEnglish(), fixture, qt);
        if (c.failure.isEmpty()) {
            expectNoFailures(failures);
            continue;
        }
        ASSERT_FALSE(failures.isEmpty());
        // Only the start of the first failure is compared, as one change may break more than one
        // check. An empty hello, for example, also misses the "Cześć" its row expects, so all()
        // has to report empty texts ahead of wrong rows.
        EXPECT_TRUE(failures.first().startsWith(c.failure)) << qPrintable(failures.join(u'\n'));
    }
}

// The counts are tried from 0 upwards, so the number in each failure is the lowest that takes the
// missing form: 2 for few in Polish, but 0 for few in Romanian and for one in French.
TEST(TranslationChecks, EveryCategoryOfTheCountsUpToAThousandNeedsAForm) {
    struct Case {
        const char *locale;
        QMap<QString, QString> forms;
        QString failure;
    };
    const Case cases[] = {
        // Polish 5 is many, 22 few; a million (many in Spanish) is beyond the counts looked at.
        {"pl",
         {{u"one"_qs, u"{x} plik"_qs}, {u"other"_qs, u"{x} plików"_qs}},
         u"x_files: no few form, which 2 takes"_qs},
        {"es", {{u"one"_qs, u"{x} archivo"_qs}, {u"other"_qs, u"{x} archivos"_qs}}, {}},
        // 1 is one in Japanese only by its exact form; Romanian 0 is few.
        {"ja", {{u"other"_qs, u"{x} 件"_qs}}, {}},
        {"ro",
         {{u"one"_qs, u"{x} fișier"_qs}, {u"other"_qs, u"{x} de fișiere"_qs}},
         u"x_files: no few form, which 0 takes"_qs},
        {"fr", {{u"other"_qs, u"{x} fichiers"_qs}}, u"x_files: no one form, which 0 takes"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // Has no getters and a single method, so the forms of x_files are all there is to report.
        const FakeCatalogue translation(QString::fromLatin1(c.locale), {}, {{u"x_files"_qs, c.forms}});
        const FakeCatalogue english(u"en"_qs, {},
                                    {{u"x_files"_qs, {{u"one"_qs, u"{x} file"_qs}, {u"other"_qs, u"{x} files"_qs}}}});
        // The last argument is the list of keys that read as in English; it is empty here, so
        // x_files is looked at.
        const QStringList failures = TranslationChecks::missingCategories(translation, english, {});
        if (c.failure.isEmpty())
            expectNoFailures(failures);
        else
            EXPECT_EQ(failures.value(0).left(c.failure.size()), c.failure) << qPrintable(failures.join(u'\n'));
        // Listed as English, the key is not looked at.
        expectNoFailures(TranslationChecks::missingCategories(translation, english, {u"x_files"_qs}));
    }
}

// The fixture's fromParent list has to match the texts both ways: a listed key must read as the
// parent does, and an unlisted one must not.
TEST(TranslationChecks, RegionalClassesFollowTheirParent) {
    const FakeCatalogue english(u"en"_qs,
                                {{u"hello"_qs, u"Hello"_qs}, {u"car"_qs, u"Car"_qs}, {u"size"_qs, u"Size"_qs}}, {});
    const FakeCatalogue zh(u"zh"_qs, {{u"hello"_qs, u"你好"_qs}, {u"car"_qs, u"汽车"_qs}, {u"size"_qs, u"大小"_qs}},
                           {});
    // Here failures holds the complete list in order, not just the start of the first one.
    struct Case {
        const char *name;
        QMap<QString, QString> getters;
        QStringList fromParent;
        QStringList failures;
    };
    // "大小" is written alike in both scripts, so size may come from the parent without a script
    // failure. "汽车" is simplified, so leaving it unlisted gives two failures, the script's ahead
    // of the parent's.
    const Case cases[] = {
        {"own texts and the parent's where listed",
         {{u"hello"_qs, u"您好"_qs}, {u"car"_qs, u"汽車"_qs}, {u"size"_qs, u"大小"_qs}},
         {u"size"_qs},
         {}},
        {"a listed key with a text of its own",
         {{u"hello"_qs, u"您好"_qs}, {u"car"_qs, u"汽車"_qs}, {u"size"_qs, u"尺寸"_qs}},
         {u"size"_qs},
         {u"size: reads \"尺寸\", its parent zh reads \"大小\""_qs}},
        {"the parent's text on a key not listed",
         {{u"hello"_qs, u"您好"_qs}, {u"car"_qs, u"汽车"_qs}, {u"size"_qs, u"大小"_qs}},
         {u"size"_qs},
         {u"car: simplified script \"车\" in \"汽车\""_qs,
          u"car: reads as its parent zh but is not listed in \"fromParent\" (a missing text?)"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeCatalogue zhTw(u"zh_TW"_qs, c.getters, {});
        // The other lists stay empty, so no text row, toolkit label or English key adds failures
        // of its own.
        TranslationFixture fixture;
        fixture.fromParent = c.fromParent;
        EXPECT_EQ(TranslationChecks::all(zhTw, english, fixture, QtTranslations::directory(), &zh), c.failures);
    }
    // A regional class without texts of its own reads exactly as its parent.
    const FakeCatalogue zhCn(u"zh_CN"_qs,
                             {{u"hello"_qs, u"你好"_qs}, {u"car"_qs, u"汽车"_qs}, {u"size"_qs, u"尺寸"_qs}}, {});
    // regional() is given no fromParent list and expects each text to equal the parent's, so the
    // one that differs, size, is reported.
    EXPECT_EQ(TranslationChecks::regional(zhCn, zh, english, TranslationFixture{}),
              QStringList{u"size: reads \"尺寸\", its parent zh reads \"大小\""_qs});
}

// The Taiwan class is written in traditional script: a character of the simplified script in
// any text or form not listed as English is reported, whichever class it was taken from.
TEST(TranslationChecks, TaiwanTextsHoldNoSimplifiedCharacter) {
    const FakeCatalogue english(u"en"_qs, {{u"connect"_qs, u"Connect"_qs}, {u"size"_qs, u"Size"_qs}},
                                {{u"x_files"_qs, {{u"other"_qs, u"{x} files"_qs}}}});
    const FakeCatalogue zh(u"zh"_qs, {{u"connect"_qs, u"连接"_qs}, {u"size"_qs, u"大小"_qs}},
                           {{u"x_files"_qs, {{u"other"_qs, u"{x} 个文件"_qs}}}});
    // The files member is the other form of x_files, the only form Chinese needs.
    struct Case {
        const char *name;
        QMap<QString, QString> getters;
        QString files;
        QStringList fromParent;
        QStringList failures;
    };
    // Listing a key in fromParent excuses it from differing from the parent, not from the script:
    // connect is listed in the second case and still reported. A method's failure quotes the raw
    // pattern, with {x} left in.
    const Case cases[] = {
        {"traditional texts",
         {{u"connect"_qs, u"連線"_qs}, {u"size"_qs, u"大小"_qs}},
         u"{x} 個檔案"_qs,
         {u"size"_qs},
         {}},
        {"a simplified text taken from the parent",
         {{u"connect"_qs, u"连接"_qs}, {u"size"_qs, u"大小"_qs}},
         u"{x} 個檔案"_qs,
         {u"connect"_qs, u"size"_qs},
         {u"connect: simplified script \"连\" in \"连接\""_qs}},
        {"a simplified form of a method",
         {{u"connect"_qs, u"連線"_qs}, {u"size"_qs, u"大小"_qs}},
         u"{x} 个檔案"_qs,
         {u"size"_qs},
         {u"x_files: simplified script \"个\" in \"{x} 个檔案\""_qs}},
        // "返回路徑" (return path) is right; ICU's reading of "回路" is listed as its fault.
        {"a character ICU misreads",
         {{u"connect"_qs, u"返回路徑"_qs}, {u"size"_qs, u"大小"_qs}},
         u"{x} 個檔案"_qs,
         {u"size"_qs},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeCatalogue zhTw(u"zh_TW"_qs, c.getters, {{u"x_files"_qs, {{u"other"_qs, c.files}}}});
        TranslationFixture fixture;
        fixture.fromParent = c.fromParent;
        EXPECT_EQ(TranslationChecks::all(zhTw, english, fixture, QtTranslations::directory(), &zh), c.failures);
    }
    // Keys listed as English are not looked at, and a simplified class is not held to the script.
    const FakeCatalogue tw(u"zh_TW"_qs, {{u"connect"_qs, u"连接"_qs}, {u"size"_qs, u"大小"_qs}}, {});
    // Only connect holds a simplified character, and it is the key listed as English; size is
    // looked at and passes.
    expectNoFailures(TranslationChecks::simplifiedCharacters(tw, {u"connect"_qs}));
    expectNoFailures(TranslationChecks::all(zh, english, TranslationFixture{}, QtTranslations::directory()));
}

TEST(TranslationChecks, RowsNamingARegionalClassAreAskedOfIt) {
    const FakeCatalogue pt(u"pt"_qs, {},
                           {{u"x_files"_qs, {{u"one"_qs, u"{x} ficheiro"_qs}, {u"other"_qs, u"{x} ficheiros"_qs}}}});
    const FakeCatalogue ptPt(u"pt_PT"_qs, {},
                             {{u"x_files"_qs, {{u"one"_qs, u"{x} ficheiro"_qs}, {u"other"_qs, u"{x} ficheiros"_qs}}}});
    // The two rows ask for the same key and count but expect different texts, so each can hold for
    // only one of the classes.
    const QList<TranslationFixture::TextRow> rows{{u"x_files"_qs, {qint64(0)}, u"0 ficheiro"_qs, {}},
                                                  {u"x_files"_qs, {qint64(0)}, u"0 ficheiros"_qs, u"pt_PT"_qs}};
    // Portuguese 0 takes the one form, Portugal's the other.
    expectNoFailures(TranslationChecks::wrongRows(pt, rows));
    // pt stands in for both the parent and the English catalogue. The patterns are equal, yet ptPt
    // gives "0 ficheiros", so the first row, which names no class, must not be asked of it.
    expectNoFailures(TranslationChecks::regional(ptPt, pt, pt, TranslationFixture{{}, {}, rows, {}, {}}));
}

// Qt's English files hold no translations: its label there is the source text itself, while
// a language file without the source has no label to compare with.
TEST(TranslationChecks, ToolkitLabelsOfQtsEnglishFilesAreTheirSourceText) {
    struct Case {
        const char *file;
        QString text;
        QString failure;
    };
    // The catalogue is Japanese in every case, so the file named in the row decides which label is
    // expected, not the catalogue's locale.
    const Case cases[] = {
        {"qtbase_en.qm", u"Select All"_qs, {}},
        {"qtbase_en.qm", u"すべてを選択"_qs, u"select_all: reads \"すべてを選択\", Qt's label is \"Select All\""_qs},
        {"qtbase_ja.qm", u"Select All"_qs, u"select_all: reads \"Select All\", Qt's label is \"すべてを選択\""_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const FakeCatalogue translation(u"ja"_qs, {{u"select_all"_qs, c.text}}, {});
        const QList<TranslationFixture::ToolkitRow> rows{
            {u"select_all"_qs, QString::fromLatin1(c.file), u"QLineEdit"_qs, u"Select All"_qs}};
        const QStringList failures = TranslationChecks::toolkitLabels(translation, rows, QtTranslations::directory());
        if (c.failure.isEmpty())
            expectNoFailures(failures);
        else
            EXPECT_EQ(failures, QStringList{c.failure});
    }
    // The text equals neither a translation nor the source asked for. The row itself is reported,
    // so a misspelt source in a fixture does not pass as an untranslated label.
    const FakeCatalogue translation(u"ja"_qs, {{u"select_all"_qs, u"Select All"_qs}}, {});
    const QList<TranslationFixture::ToolkitRow> unknown{
        {u"select_all"_qs, u"qtbase_ja.qm"_qs, u"QLineEdit"_qs, u"Select Everything"_qs}};
    EXPECT_EQ(TranslationChecks::toolkitLabels(translation, unknown, QtTranslations::directory()),
              QStringList{u"select_all: qtbase_ja.qm has no QLineEdit \"Select Everything\""_qs});
}

TEST(TranslationChecks, QtsMnemonicsAreRemovedAsQtRemovesThem) {
    // A lone & goes and the letter after it stays, while a doubled one leaves a single &: "Save &&
    // &Quit" becomes "Save & Quit". The bracketed form used in Japanese and Chinese labels goes
    // whole, along with a space before it.
    const std::pair<QString, QString> cases[] = {
        {u"Cop&ier"_qs, u"Copier"_qs}, {u"&Kopieren"_qs, u"Kopieren"_qs},        {u"コピー(&C)"_qs, u"コピー"_qs},
        {u"複製 (&C)"_qs, u"複製"_qs}, {u"Save && &Quit"_qs, u"Save & Quit"_qs}, {u"Delete"_qs, u"Delete"_qs},
    };
    for (const auto &[label, shown] : cases)
        EXPECT_EQ(TranslationChecks::removeMnemonic(label), shown) << qPrintable(label);
}

TEST(TranslationFixture, RejectsRowsOfAnotherShape) {
    // In order: a string where a list belongs, a row with "text" in place of "expected", a toolkit
    // row without its context, a string for fromParent, and an array at the top level.
    const char *bad[] = {
        R"({"english": "ok"})",
        R"({"english": [], "texts": [{"key": "hello", "arguments": [], "text": "Hallo"}]})",
        R"({"english": [], "toolkit": [{"key": "copy", "file": "qtbase_de.qm", "source": "&Copy"}]})",
        R"({"english": [], "fromParent": "size"})",
        R"([])",
    };
    for (const char *json : bad) {
        QString error;
        EXPECT_FALSE(TranslationFixture::parse(json, u"de"_qs, &error)) << json;
        // The caller prints this message when loading fails, so a refusal has to say something.
        EXPECT_FALSE(error.isEmpty());
    }
}
