/*
 * Checks the language list: how it is searched, which row is marked, and what a choice changes. A
 * chosen row hands its tag, or none for Auto, to a callback that writes the app language
 * preference. The mark and the interface texts then follow the stored value, not the tap itself,
 * so the tests wait for the mark to move before they check the rest. Preferences and the system
 * locale are shared by the whole process, so the fixture sets both before each test.
 */
#include "preferences.h"
#include "preferences/preference_store.h"
#include "r.h"
#include "screens/settings/language_selector_screen_state.h"
#include "support/test_support.h"
#include "ui/app_state.h"

#include <QAbstractItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

using Language = LanguageSelectorScreenState::Language;

class LanguageSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A new temporary folder for each test means that no language is stored at the start and
        // the user's own settings are not touched.
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        // Auto follows the system's language, so it is fixed here; otherwise the results would
        // depend on the machine.
        AppState::setSystemLocaleForTesting(AppLocale(QStringLiteral("en"), QStringLiteral("US")));
    }
    // The locale set above is static and would otherwise carry over into later tests.
    void TearDown() override { AppState::setSystemLocaleForTesting(std::nullopt); }

    // The selector with the settings screen's callback: stores the tag,
    // clears the preference for Auto.
    std::unique_ptr<LanguageSelectorScreenState> open() {
        // The callback captures the fixture, so the selector must not outlive the test.
        auto selector = std::make_unique<LanguageSelectorScreenState>(
            LanguageSelectorScreenState::Args{[this](std::optional<QString> tag) {
                // Every call is recorded, with "<auto>" for a missing tag, so the order and number
                // of choices can be checked. The writes below are not awaited here.
                chosen.append(tag.value_or(QStringLiteral("<auto>")));
                if (tag)
                    Preferences::appLanguage().set(*tag);
                else
                    Preferences::appLanguage().clear();
            }});
        EXPECT_TRUE(runUntil([&] { return selector->isIdle(); }));
        return selector;
    }
    // "title" of each row, with "*" before the marked ones.
    static QStringList rows(const LanguageSelectorScreenState &selector) {
        QStringList texts;
        const QAbstractItemModel *model = selector.languages();
        const auto roles = model->roleNames();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const bool selected = index.data(roles.key("selected")).toBool();
            texts.append((selected ? QStringLiteral("*") : QString()) + index.data(roles.key("title")).toString());
        }
        return texts;
    }
    static QStringList marked(const LanguageSelectorScreenState &selector) {
        // Keeps every row whose text contains "*", which works as long as no title has one.
        return rows(selector).filter(QStringLiteral("*"));
    }

    QTemporaryDir folder;
    QStringList chosen;
};

TEST(LanguageSearch, FindsByDisplayNameOrTagInAnyCase) {
    struct Case {
        const char *text;
        QStringList tags;
    };
    // "cn" and "pt" match tags only, while "GERM" and "chinese" match display names. The tags are
    // compared in list order, so zh-CN has to come before zh-TW.
    const Case cases[] = {
        {"cn", {QStringLiteral("zh-CN")}},
        {"pt", {QStringLiteral("pt-PT")}},
        {"GERM", {QStringLiteral("de")}},
        {"chinese", {QStringLiteral("zh-CN"), QStringLiteral("zh-TW")}},
        {"zz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList tags;
        for (const Language &language :
             LanguageSelectorScreenState::search(LanguageSelectorScreenState::all(), QString::fromLatin1(c.text)))
            tags.append(language.tag);
        EXPECT_EQ(tags, c.tags);
    }
    // Empty text filters nothing and gives all 20 languages.
    EXPECT_EQ(LanguageSelectorScreenState::search(LanguageSelectorScreenState::all(), QString()).size(), 20);
}

TEST_F(LanguageSelectorTest, TheMarkFollowsTheStoredTagExactly) {
    struct Case {
        std::optional<QString> stored;
        QStringList marked;
    };
    // "pt" marks nothing: it is neither extended to "pt-PT" nor treated as Auto, which is marked
    // only when no tag is stored.
    const Case cases[] = {
        {std::nullopt, {QStringLiteral("*Auto")}},
        {QStringLiteral("pt"), {}},
        {QStringLiteral("pt-PT"), {QStringLiteral("*Portuguese")}},
        {QStringLiteral("zh-CN"), {QStringLiteral("*Chinese (Simplified)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("none")).toStdString());
        if (c.stored)
            await(Preferences::appLanguage().set(*c.stored));
        else
            await(Preferences::appLanguage().clear());
        const auto selector = open();
        // The 20 languages and Auto.
        EXPECT_EQ(rows(*selector).size(), 21);
        EXPECT_EQ(marked(*selector), c.marked);
    }
}

// Auto heads the list whatever the search; a tap on a searched row hands on
// that row's tag, and the screens already shown turn to the language at once.
TEST_F(LanguageSelectorTest, AChoiceIsStoredAndTheInterfaceFollowsAtOnce) {
    AppState appState;
    appState.open(QStringLiteral("auto"), QVariant());
    const auto selector = open();
    EXPECT_EQ(marked(*selector), QStringList{QStringLiteral("*Auto")});

    selector->setSearchText(QStringLiteral("zz"));
    // No language matches "zz", yet Auto remains, because it is not part of what is searched.
    EXPECT_EQ(rows(*selector), QStringList{QStringLiteral("*Auto")});
    selector->setSearchText(QStringLiteral("germ"));
    ASSERT_EQ(rows(*selector), (QStringList{QStringLiteral("*Auto"), QStringLiteral("German")}));
    // The index counts the rows shown, so with "germ" typed row 1 is German, whatever its place in
    // the full list.
    selector->choose(1);
    ASSERT_TRUE(runUntil([&] { return marked(*selector) == QStringList{QStringLiteral("*German")}; }));
    EXPECT_EQ(await(Preferences::appLanguage().get()), QStringLiteral("de"));
    EXPECT_EQ(R::strings().localeName(), QStringLiteral("de"));
    // Auto's texts are the catalogue's, now German.
    EXPECT_EQ(selector->languages()->index(0, 0).data(selector->languages()->roleNames().key("subtitle")).toString(),
              QStringLiteral("Gerätesprache"));

    // The row already marked hands its tag on again.
    selector->choose(1);
    // The search is still on and Auto is still row 0. This follows the previous choice without a
    // wait, and the later one has to win.
    selector->choose(0);
    ASSERT_TRUE(runUntil([&] { return marked(*selector) == QStringList{QStringLiteral("*Auto")}; }));
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("de"), QStringLiteral("de"), QStringLiteral("<auto>")}));
    EXPECT_EQ(await(Preferences::appLanguage().get()), std::nullopt);
    // With the preference cleared, the language comes from the system locale that SetUp fixed to
    // English.
    EXPECT_EQ(R::strings().localeName(), QStringLiteral("en"));
    appState.close();
}

} // namespace
