#include "api/api.h"
#include "api/api_test_fixture.h"
#include "navigation/navigation_util.h"
#include "preferences.h"
#include "preferences/temporary_preference_store.h"
#include "screens/about_screen/about_screen_state.h"
#include "screens/about_screen/link_icon.h"
#include "screens/changelog_screen/change_log_screen_state.h"
#include "screens/developer/developer_mode_password_screen_state.h"
#include "services/app_info_service.h"
#include "services/service_locator.h"
#include "support/https_test_server.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/test_support.h"
#include "ui/icon_font.h"

#include <QScopeGuard>
#include <QUrl>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;
using testing_support::ScriptedResponse;

namespace {

// Gives a fixed version, so the version line can be compared with a literal text.
class FixedAppInfo : public AppInfoService {
public:
    QCoro::Task<QString> getPackageName() override { co_return QStringLiteral("trellune"); }
    QCoro::Task<QString> getPackageVersion() override { co_return QStringLiteral("9.8.7"); }
};

// The About screen against the local web service, with a stub version.
class AboutScreenTest : public TemporaryPreferenceStore {
protected:
    // The preference store comes first, then the stub and the API, as the screen may use all three
    // from its construction on. The API instance is installed as a raw pointer, so the fixture
    // remains its owner.
    void SetUp() override {
        TemporaryPreferenceStore::SetUp();
        ServiceLocator::registerFactory<AppInfoService>([] { return std::make_unique<FixedAppInfo>(); });
        api = std::make_unique<API>(api_test::options(server.url()));
        API::setInstanceForTesting(api.get());
    }
    // Undoes the setup in reverse. The global API pointer is cleared while the object still
    // exists, since the member is destroyed only after this method, and registering the services
    // again replaces the stub version.
    void TearDown() override {
        API::setInstanceForTesting(nullptr);
        ServiceLocator::registerServices();
        TemporaryPreferenceStore::TearDown();
    }
    // Opens the screen and waits until its fetch of the links has been answered.
    std::unique_ptr<AboutScreenState> openAnswered() {
        // The server keeps the requests of earlier openings, so the wait looks for growth rather
        // than a fixed count. In a test that opens a second screen the list already holds one
        // request, and only a further one belongs to the new screen.
        const size_t before = server.requests().size();
        auto screen = std::make_unique<AboutScreenState>(AboutScreenState::Args{});
        EXPECT_TRUE(runUntil([&] { return server.requests().size() > before && screen->isIdle(); }));
        return screen;
    }
    // Collects one role over all rows from top to bottom. Header rows are included, so a column
    // can hold empty entries where a header lacks the role.
    static QStringList column(const AboutScreenState &screen, const QByteArray &role) {
        QStringList values;
        for (int row = 0; row < screen.linkRowModel().rowCount(); ++row)
            values << screen.linkRowModel().value(row, role).toString();
        return values;
    }

    // Declared before the API so that it is destroyed after it; members go in reverse order.
    testing_support::HttpsTestServer server;
    std::unique_ptr<API> api;
    RecordingDialogPresenter presenter;
    RecordingNavigatorHost navigator;
};

// Thirteen rows in display order: seven links without a header, a header with three links, and a
// header with one. The two headers are part of the list because the title column includes them.
const QStringList kBuiltInTitles = {QStringLiteral("Trellune Website"),       QStringLiteral("Trellune Blog"),
                                    QStringLiteral("Trellune Documentation"), QStringLiteral("Trellune Firmware"),
                                    QStringLiteral("Trellune Discord"),       QStringLiteral("Trellune Reddit"),
                                    QStringLiteral("Trellune Facebook"),      QStringLiteral("Oren's Links"),
                                    QStringLiteral("Oren Halvik's Website"),  QStringLiteral("Oren Halvik's Discord"),
                                    QStringLiteral("Oren Halvik's YouTube"),  QStringLiteral("Teodor's Links"),
                                    QStringLiteral("Teodor Brisk's Website")};

TEST_F(AboutScreenTest, ShowsTheVersionTheCreditsAndTheEighteenTranslationsInOrder) {
    // The links play no part here, so the fetch may fail.
    server.enqueue(ScriptedResponse::json(500, "{}"));
    auto screen = openAnswered();
    EXPECT_EQ(screen->versionLine(), QStringLiteral("Trellune v9.8.7"));
    EXPECT_EQ(screen->mobileAppCredit(), QStringLiteral("Mobile App by Oren Halvik"));
    EXPECT_EQ(screen->firmwareCredit(), QStringLiteral("Firmware by Teodor Brisk"));

    const QStringList languages = {QStringLiteral("Catalan"),
                                   QStringLiteral("Chinese (Simplified)"),
                                   QStringLiteral("Chinese (Traditional)"),
                                   QStringLiteral("Czech"),
                                   QStringLiteral("Dutch"),
                                   QStringLiteral("French"),
                                   QStringLiteral("German"),
                                   QStringLiteral("Hungarian"),
                                   QStringLiteral("Italian"),
                                   QStringLiteral("Japanese"),
                                   QStringLiteral("Korean"),
                                   QStringLiteral("Polish"),
                                   QStringLiteral("Portuguese"),
                                   QStringLiteral("Romanian"),
                                   QStringLiteral("Russian"),
                                   QStringLiteral("Slovak"),
                                   QStringLiteral("Swedish"),
                                   QStringLiteral("Ukrainian")};
    const QStringList lines = screen->translationLines();
    // The loop below indexes both lists with the same number, so unequal sizes must end the test
    // here.
    ASSERT_EQ(lines.size(), languages.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(languages[i] + QStringLiteral(" • "))) << lines[i].toStdString();
        // The separator is three characters long. "Czech • " has 8, so that line needs at least 9
        // to name someone.
        EXPECT_GT(lines[i].size(), languages[i].size() + 3) << "no credit after " << languages[i].toStdString();
    }
}

// Without stored links and with a failing fetch the built-in groups show:
// the untitled seven, then the two titled groups, each link with its icon.
TEST_F(AboutScreenTest, WithoutStoredLinksAndAFailingFetchTheBuiltInGroupsShow) {
    server.enqueue(ScriptedResponse::json(503, "{}"));
    auto screen = openAnswered();
    EXPECT_EQ(column(*screen, "title"), kBuiltInTitles);
    EXPECT_EQ(column(*screen, "kind").count(QLatin1String("header")), 2);
    // A link in the first row shows that the untitled group gets no header row.
    EXPECT_EQ(column(*screen, "kind").first(), QStringLiteral("link"));
    // Every built-in address is secure and under the project's domain.
    for (const QString &url : column(*screen, "url")) {
        // Header rows have no address.
        if (url.isEmpty()) continue;
        EXPECT_TRUE(url.startsWith(QStringLiteral("https://")) &&
                    QUrl(url).host().endsWith(QStringLiteral("trellune.example")))
            << url.toStdString();
    }
    // A failed fetch must leave the preference unset and not store the built-in links.
    EXPECT_FALSE(await(Preferences::configLinks().get()));
}

// Stored sections show at once; a fetch with sections replaces them; stored
// links without sections are ignored until a fetch brings some.
TEST_F(AboutScreenTest, StoredSectionsShowAtOnceAndFetchedOnesReplaceThem) {
    // A section with a title and no links yields exactly one row, its header.
    await(Preferences::configLinks().set(LinksResponse{QList<LinkSection>{{QStringLiteral("Stored"), QList<Link>{}}}}));
    // The server takes the request and never answers, so the rows can only come from the store.
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::silence(); });
    {
        // Shown while the fetch is still unanswered.
        AboutScreenState screen{AboutScreenState::Args{}};
        // Once the request has arrived the fetch is known to be under way. The screen is then
        // destroyed at the end of the block with that fetch still pending.
        ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1; }));
        EXPECT_EQ(column(screen, "title"), QStringList{QStringLiteral("Stored")});
    }

    server.setHandler([](const testing_support::RecordedRequest &) {
        return ScriptedResponse::json(200, R"({"link_sections": [{"title": "Fetched", "links": [
            {"icon": "telegram", "title": "Chat", "url": "https://chat.example/"}]}]})");
    });
    auto fetched = openAnswered();
    // The stored header is gone and the fetched section gives two rows, its header and its link.
    ASSERT_TRUE(runUntil([&] {
        return column(*fetched, "title") == QStringList({QStringLiteral("Fetched"), QStringLiteral("Chat")});
    }));

    // Overwrites whatever the last fetch left with a value that is present but has no sections.
    // Together with the failing fetch this must lead to the built-in links, just as an unset
    // preference does.
    await(Preferences::configLinks().set(LinksResponse{}));
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::json(500, "{}"); });
    auto withoutSections = openAnswered();
    EXPECT_EQ(column(*withoutSections, "title"), kBuiltInTitles);
}

// The card of a link: the description or else the url below the title, the
// colours read or left to the view, and a tap that opens only a link with an
// address.
TEST_F(AboutScreenTest, LinkCardsShowTheirTextsColoursAndOpenOnlyAnAddress) {
    // The section has no title, so there is no header row and the three rows match the three links
    // one to one.
    server.enqueue(ScriptedResponse::json(200, R"({"link_sections": [{"links": [
        {"title": "Described", "description": "About it", "url": "https://a.example/", "icon_colour": "#FF0000",
         "title_colour": "not a colour"},
        {"title": "Bare", "url": "https://b.example/"},
        {"title": "Nowhere"}]}]})"));
    auto screen = openAnswered();
    ASSERT_TRUE(runUntil([&] {
        return column(*screen, "title") ==
               QStringList({QStringLiteral("Described"), QStringLiteral("Bare"), QStringLiteral("Nowhere")});
    }));
    EXPECT_EQ(column(*screen, "subtitle"),
              QStringList({QStringLiteral("About it"), QStringLiteral("https://b.example/"), QStringLiteral("")}));
    // The six-digit colour comes back with an alpha of ff in front. A missing colour gives an
    // empty string, and so does the unreadable title colour below.
    EXPECT_EQ(column(*screen, "iconColour"),
              QStringList({QStringLiteral("#ffff0000"), QStringLiteral(""), QStringLiteral("")}));
    EXPECT_EQ(column(*screen, "titleColour"),
              QStringList({QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}));

    QStringList opened;
    // Records the addresses instead of handing them to the desktop.
    NavigationUtil::setUrlOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    // The opener holds a reference to the local list. The guard is declared after the list and so
    // runs before the list is destroyed, also when an assertion leaves the test early.
    const auto restore = qScopeGuard([] { NavigationUtil::setUrlOpener({}); });
    // The third address is empty, so three calls may open only two links.
    for (const QString &url : column(*screen, "url"))
        screen->openLink(url);
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }));
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/")}));
}

// Names of the table draw their own glyph; "x_twitter", a name outside the
// table, and a brand without its font draw the link icon.
TEST(LinkIcon, DrawsTableNamesAndFallsBackToTheLinkIcon) {
    struct Case {
        const char *name;
        bool brandFont;
        LinkIcon expected;
    };
    // The flag in the expected icon is true only for the two glyphs taken from the brand font. The
    // "_outlined" ending is not part of the drawn name, "discord" needs no brand font, and
    // "GitHub" shows that case matters.
    const Case cases[] = {
        {"info", true, {QStringLiteral("info"), false}},
        {"paid_outlined", true, {QStringLiteral("paid"), false}},
        {"shopping_cart_outlined", true, {QStringLiteral("shopping_cart"), false}},
        {"discord", true, {QStringLiteral("discord"), false}},
        {"github", true, {QString(QChar(0xf09b)), true}},
        {"youtube", true, {QString(QChar(0xf167)), true}},
        {"github", false, {QStringLiteral("link"), false}},
        {"x_twitter", true, {QStringLiteral("link"), false}},
        {"telegram", true, {QStringLiteral("link"), false}},
        {"", true, {QStringLiteral("link"), false}},
        {"GitHub", true, {QStringLiteral("link"), false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinkIcon::forName(QString::fromLatin1(c.name), c.brandFont), c.expected)
            << c.name << " " << c.brandFont;
}

// Without the font the brand names quietly fall back to the link icon, so its absence needs a
// check of its own.
TEST(LinkIcon, TheBrandFontIsInstalled) {
    EXPECT_FALSE(IconFont::instance()->brandFamily().isEmpty()) << "run scripts/setup.sh: the brand font is missing";
}

// Nine taps change nothing; the tenth opens the password screen and starts
// counting again. With developer mode on, twenty taps say so twice.
TEST_F(AboutScreenTest, TenTapsOpenThePasswordOrSayDeveloperModeIsOnAlready) {
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::json(500, "{}"); });
    auto screen = openAnswered();
    for (int tap = 0; tap < 9; ++tap)
        screen->tapIcon();
    EXPECT_EQ(screen->tapCount(), 9);
    EXPECT_TRUE(navigator.pushed.empty());
    screen->tapIcon();
    EXPECT_EQ(screen->tapCount(), 0);
    // The counter resets within the tap itself, but the push may come later, so it is waited for.
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    EXPECT_TRUE(navigator.top<DeveloperModePasswordScreenState>());
    navigator.closeTop();
    EXPECT_TRUE(presenter.messageBars.empty());

    // The screen stays open while the preference changes, so the next taps must act on the new
    // value.
    await(Preferences::isDeveloper().set(true));
    for (int tap = 0; tap < 20; ++tap)
        screen->tapIcon();
    // The count restarted at zero, so twenty taps reach ten twice and give two messages.
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 2 && screen->isIdle(); }));
    for (const auto &bar : presenter.messageBars) {
        EXPECT_EQ(bar.title, QStringLiteral("Developer Mode"));
        EXPECT_EQ(bar.message, QStringLiteral("You have already enabled developer mode :)"));
    }
    // Still the one push from before: closing a screen empties the stack but keeps the record of
    // pushes.
    EXPECT_EQ(navigator.pushed.size(), 1u);
}

// With the mode off, a long press must neither show a message nor change the preference.
TEST_F(AboutScreenTest, ALongPressTurnsDeveloperModeOffOnlyWhenItIsOn) {
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::json(500, "{}"); });
    auto screen = openAnswered();
    screen->longPressIcon();
    // Waiting for idle gives a wrong message the time to appear before its absence is checked.
    ASSERT_TRUE(runUntil([&] { return screen->isIdle(); }));
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_FALSE(await(Preferences::isDeveloper().get()));

    await(Preferences::isDeveloper().set(true));
    // The same screen is used again, so the press must read the preference as it is now.
    screen->longPressIcon();
    ASSERT_TRUE(runUntil([&] { return presenter.messageBars.size() == 1 && screen->isIdle(); }));
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Developer Mode"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("You have disabled developer mode :)"));
    EXPECT_FALSE(await(Preferences::isDeveloper().get()));
}

TEST_F(AboutScreenTest, ViewChangeLogOpensTheChangeLog) {
    server.setHandler([](const testing_support::RecordedRequest &) { return ScriptedResponse::json(500, "{}"); });
    auto screen = openAnswered();
    screen->openChangeLog();
    // The push is asynchronous, and the top of the stack can be examined only once a screen is
    // there.
    ASSERT_TRUE(runUntil([&] { return !navigator.stack.empty(); }));
    EXPECT_TRUE(navigator.top<ChangeLogScreenState>());
}

} // namespace
