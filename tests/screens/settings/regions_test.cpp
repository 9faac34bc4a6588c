/*
 * Tests the regions a flood scope is chosen from: checking and adding a name, listing and
 * searching, handing a choice back, the radio's default scope and deletion. Rows come from
 * store(), which writes to the database directly, or from the Add Region screen. The selector is
 * opened through the navigator by a coroutine that waits until the screen closes and then keeps
 * the answer. The list and the default scope are read asynchronously, so tests wait for isIdle(),
 * a row count or a role's values before they act on a row. Rows are addressed by their place in
 * the sorted list.
 */
#include "settings_tools_fixture.h"

#include "database/rows/region_transport_key.h"
#include "database/rows/transport_key_util.h"
#include "screens/channels/create_channel_screen_state.h"
#include "screens/settings/regions/add_region_screen_state.h"
#include "screens/settings/regions/region_selector_screen_state.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::runUntil;

namespace {

// The code is the first byte of a frame, so this one shows as 3f in hex.
constexpr int setDefaultFloodScopeCode = 63;
constexpr int getDefaultFloodScopeCode = 64;

class RegionsTest : public SettingsToolsFixture {
protected:
    // Goes past AddRegionScreenState::check(), so a name with capitals such as "#Beta" can be
    // stored as it stands. The name must bring its own '#'.
    void store(const QString &name) {
        await(database->upsertRegionTransportKey(TransportKeyUtil::getHashtagRegionKey(name), name));
    }
    QList<RegionTransportKey> storedKeys() { return await(database->getRegionTransportKeys()); }

    // The selector as the navigator opens it, once its list and the radio's
    // default scope are read.
    RegionSelectorScreenState *openSelector(std::optional<QString> scopeName = std::nullopt) {
        // The lambda captures nothing on purpose: the closure is gone at the end of this statement
        // while the coroutine is still waiting. Parameters are copied into the coroutine's frame
        // and live as long as it does, and `answer` is a member of the fixture.
        opening = [](std::optional<RegionChoice> *answer, std::optional<QString> scope) -> QCoro::Task<void> {
            *answer = co_await Navigator::instance().open<RegionSelectorScreen>({scope});
        }(&answer, std::move(scopeName));
        // EXPECT instead of ASSERT, because this function returns a value. On failure the pointer
        // is null, which the wait below allows for.
        EXPECT_TRUE(runUntil([&] { return navigator.top<RegionSelectorScreenState>(); }, giveUp));
        auto *selector = navigator.top<RegionSelectorScreenState>();
        EXPECT_TRUE(runUntil([&] { return selector && selector->isIdle(); }, giveUp));
        return selector;
    }
    // Gives one role of every row as text, in the model's order and after its filter. Flags come
    // out as "true" and "false".
    static QStringList shown(const RegionSelectorScreenState &selector, const char *role = "name") {
        QStringList values;
        const QAbstractItemModel *model = selector.regions();
        // A reverse lookup from the role's name to its number. An unknown name gives 0, which is
        // Qt::DisplayRole, so a misspelt role reads other data instead of failing here.
        const int roleId = model->roleNames().key(role);
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->index(row, 0).data(roleId).toString());
        return values;
    }

    // There are three outcomes: no value when the selector was closed, a choice without a region
    // for Clear Scope, and a choice with a region for a row.
    std::optional<RegionChoice> answer;
    // Kept so that a test can ask isReady() whether the opener has run to its end.
    QCoro::Task<void> opening;
};

// The name is trimmed, put in lower case and given a '#' unless it has one; an empty name stays
// empty. The '#' counts towards the limit of 30: 29 letters make exactly 30 and pass, 30 letters
// make 31 and are refused. The name comes back even when there is a problem.
TEST(AddRegionCheck, NormalisesTheNameAndRefusesWhatTheRadioCannotCarry) {
    struct Case {
        const char *typed;
        const char *stored;
        const char *problem; // nullptr: accepted
        // Set where save() puts "Exception: " before the text, as the next test expects for the
        // name that is too long.
        bool asException;
    };
    const Case cases[] = {
        {"Abc", "#abc", nullptr, false},
        {"  #My-Region ", "#my-region", nullptr, false},
        {"#", "#", nullptr, false},
        {"", "", "Name is required", false},
        {"   ", "", "Name is required", false},
        {"my region", "#my region", "Only a-z, 0-9 and hyphens allowed.", false},
        {"caf\u00e9", "#caf\u00e9", "Only a-z, 0-9 and hyphens allowed.", false},
        {"abcdefghijklmnopqrstuvwxyzabc", "#abcdefghijklmnopqrstuvwxyzabc", nullptr, false},
        {"abcdefghijklmnopqrstuvwxyzabcd", "#abcdefghijklmnopqrstuvwxyzabcd", "Name too long. 31/30", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const AddRegionScreenState::Checked checked = AddRegionScreenState::check(QString::fromUtf8(c.typed));
        EXPECT_EQ(checked.name, QString::fromUtf8(c.stored));
        // No problem and a null pointer in the table both become an empty text, so one comparison
        // serves accepted and refused names.
        EXPECT_EQ(checked.problem.value_or(QString()), QString::fromUtf8(c.problem ? c.problem : ""));
        EXPECT_EQ(checked.asException, c.asException);
    }
}

TEST_F(RegionsTest, AddingStoresTheHashtagNameWithItsKeyOnceAndClosesTheScreen) {
    struct Case {
        const char *typed;
        const char *error; // nullptr: stored
    };
    // The order matters, since all cases share one database: "#ABC" is refused only because "Abc"
    // was stored as "#abc" before it.
    const Case cases[] = {
        {"Abc", nullptr},
        {"#ABC", "Error | A region with this name already exists."},
        {"my region", "Error | Only a-z, 0-9 and hyphens allowed."},
        {"abcdefghijklmnopqrstuvwxyzabcd", "Error | Exception: Name too long. 31/30"},
        {"", "Error | Name is required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A message left from the case before would end the wait for an error too early.
        presenter.messageBars.clear();
        opening = Navigator::instance().open<AddRegionScreenState>({});
        ASSERT_TRUE(runUntil([&] { return navigator.top<AddRegionScreenState>(); }, giveUp));
        AddRegionScreenState *screen = navigator.top<AddRegionScreenState>();
        screen->setName(QString::fromUtf8(c.typed));
        screen->save();
        if (c.error) {
            ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
            EXPECT_EQ(errors(), QStringList{QString::fromUtf8(c.error)});
            EXPECT_FALSE(screen->isBusy());
            // A refused name leaves the same screen open and no longer busy, so the user can
            // correct it. The test has to close it before the next case.
            EXPECT_EQ(navigator.top<AddRegionScreenState>(), screen);
            navigator.closeTop();
        } else {
            // After storing, the screen closes itself; nothing here closes it.
            ASSERT_TRUE(runUntil([&] { return navigator.stack.empty(); }, giveUp));
            EXPECT_EQ(bars(DialogPresenter::MessageBarKind::Success).size(), 1);
            EXPECT_TRUE(bars(DialogPresenter::MessageBarKind::Success)
                            .first()
                            .endsWith(QStringLiteral("Region has been added!")));
        }
    }
    const QList<RegionTransportKey> keys = storedKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().name, QStringLiteral("#abc"));
    // Compared with fixed bytes instead of getHashtagRegionKey(), so that a change in how keys are
    // derived shows up here.
    EXPECT_EQ(keys.first().key.toHex(), "00e16e1d31c0ba2b3b3d17583bb2ac3b");
}

TEST_F(RegionsTest, TheSelectorListsByNameSearchesAndMarksTheCurrentScope) {
    // Stored out of order and with mixed capitals, so neither the order of insertion nor plain
    // byte order gives the expected list.
    for (const char *name : {"#Beta", "#alpha", "#Gamma"})
        store(QString::fromLatin1(name));
    RegionSelectorScreenState *selector = openSelector(QStringLiteral("#Gamma"));
    ASSERT_TRUE(selector);
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 3; }, giveUp));
    // Sorting ignores case, and the rows show the names without their '#'.
    EXPECT_EQ(shown(*selector),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(shown(*selector, "selected"),
              (QStringList{QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("true")}));

    struct Case {
        const char *search;
        QStringList rows;
    };
    // The search ignores case and matches anywhere in a name, so "a" also finds Beta and Gamma. A
    // '#' may be typed as well: "#b" finds Beta alone.
    for (const Case &c : {Case{"ALP", {QStringLiteral("alpha")}},
                          Case{"a", {QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
                          Case{"#b", {QStringLiteral("Beta")}}, Case{"zz", {}},
                          Case{"", {QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}}}) {
        SCOPED_TRACE(c.search);
        selector->setSearchText(QString::fromLatin1(c.search));
        EXPECT_EQ(shown(*selector), c.rows);
        // Tells whether regions are stored, not whether rows are shown: it stays true for "zz",
        // which leaves the list empty.
        EXPECT_TRUE(selector->hasRegions());
    }

    // A region stored meanwhile takes its place by name.
    store(QStringLiteral("#delta"));
    // The selector follows the database without being opened again. The last search was empty, so
    // no filter hides the new row.
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 4; }, giveUp));
    EXPECT_EQ(shown(*selector), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("delta"),
                                             QStringLiteral("Gamma")}));
}

// The selector is gone from the stack when its opener gets the answer: a
// row's region, no region for Clear Scope, nothing for the close button.
TEST_F(RegionsTest, TheSelectorClosesBeforeItsOpenerGetsTheChoice) {
    store(QStringLiteral("#north"));
    const QByteArray north = TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#north"));
    struct Case {
        const char *name;
        std::function<void(RegionSelectorScreenState &)> act;
        std::optional<RegionChoice> expected;
    };
    const Case cases[] = {
        {"row", [](RegionSelectorScreenState &s) { s.select(0); },
         RegionChoice{RegionChoice::Region{QStringLiteral("#north"), north}}},
        {"clear scope", [](RegionSelectorScreenState &s) { s.clearScope(); }, RegionChoice{}},
        {"close", [](RegionSelectorScreenState &s) { s.goBack(); }, std::nullopt},
        {"a row past the list does nothing",
         [](RegionSelectorScreenState &s) {
             // There is one row, so 5 is past the end and the selector stays open. Going back then
             // closes it without an answer.
             s.select(5);
             s.goBack();
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an answer no case expects, so an empty result can only come from the
        // coroutine.
        answer = RegionChoice{RegionChoice::Region{QStringLiteral("stale"), {}}};
        bool closedFirst = false;
        // The coroutine looks at the stack right after it resumes, which is the moment that
        // matters: by then the selector must be gone. As in openSelector(), it gets parameters and
        // no captures.
        opening = [](RegionSelectorScreenState::Args args, std::optional<RegionChoice> *answer, bool *closedFirst,
                     RecordingNavigatorHost *host) -> QCoro::Task<void> {
            *answer = co_await Navigator::instance().open<RegionSelectorScreen>(std::move(args));
            *closedFirst = host->stack.empty();
        }({}, &answer, &closedFirst, &navigator);
        ASSERT_TRUE(runUntil([&] { return navigator.top<RegionSelectorScreenState>(); }, giveUp));
        RegionSelectorScreenState *selector = navigator.top<RegionSelectorScreenState>();
        ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 1; }, giveUp));
        c.act(*selector);
        // Waits for the coroutine too, because it writes to `closedFirst`, which ends with this
        // pass of the loop.
        ASSERT_TRUE(runUntil([&] { return navigator.stack.empty() && opening.isReady(); }, giveUp));
        EXPECT_TRUE(closedFirst);
        EXPECT_EQ(answer, c.expected);
    }
}

// The channel forms show their scope picker now that the selector exists,
// and the picker opens it with the form's scope.
TEST_F(RegionsTest, TheChannelFormsOpenThisSelector) {
    store(QStringLiteral("#north"));
    store(QStringLiteral("#south"));
    CreateChannelScreenState form({.name = QStringLiteral("#hikers"), .regionScope = QStringLiteral("south")});
    ASSERT_TRUE(CreateChannelScreenState::isRegionSelectorShown());
    form.selectRegionScope();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RegionSelectorScreenState>(); }, giveUp));
    RegionSelectorScreenState *selector = navigator.top<RegionSelectorScreenState>();
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 2; }, giveUp));
    // The form passes "south" without a '#', and the stored "#south" is still marked.
    EXPECT_EQ(shown(*selector, "selected"), (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    selector->select(0);
    // The form takes the name without the '#' that the stored region has.
    EXPECT_TRUE(runUntil([&] { return form.regionScope() == QStringLiteral("north"); }, giveUp));
}

// "isDefault" marks the scope the radio reports and is separate from "selected", the scope the
// opener passed in. The marks follow the radio: they move once a command is accepted and stay when
// it is refused.
TEST_F(RegionsTest, TheRadiosDefaultScopeIsMarkedSetAndClearedFromTheRowMenu) {
    radio.state().firmwareProtocolVersion = 11;
    radio.state().defaultFloodScopeName = QStringLiteral("south");
    store(QStringLiteral("#north"));
    store(QStringLiteral("#south"));
    RegionSelectorScreenState *selector = openSelector();
    ASSERT_TRUE(runUntil(
        [&] {
            return shown(*selector, "isDefault") == QStringList{QStringLiteral("false"), QStringLiteral("true")};
        },
        giveUp));

    selector->setAsDefault(0);
    ASSERT_TRUE(runUntil(
        [&] {
            return shown(*selector, "isDefault") == QStringList{QStringLiteral("true"), QStringLiteral("false")};
        },
        giveUp));
    ASSERT_EQ(sent(setDefaultFloodScopeCode).size(), 1);
    // The name goes out without its '#' in a field of 31 bytes filled up with zeros, followed by
    // the key made from "#north": 1 + 31 + 16 = 48 bytes.
    const QByteArray name = QByteArray("north").leftJustified(31, '\0');
    EXPECT_EQ(sent(setDefaultFloodScopeCode).first(),
              QByteArray(1, char(setDefaultFloodScopeCode)) + name +
                  TransportKeyUtil::getHashtagRegionKey(QStringLiteral("#north")));

    selector->clearDefault();
    ASSERT_TRUE(runUntil(
        [&] {
            return shown(*selector, "isDefault") == QStringList{QStringLiteral("false"), QStringLiteral("false")};
        },
        giveUp));
    // Clearing uses the same command with neither name nor key, so the frame is the code alone.
    EXPECT_EQ(sent(setDefaultFloodScopeCode).last().toHex(), "3f");

    // A refused command is shown and the marks stay.
    radio.setReplies(setDefaultFloodScopeCode, {FakeRadioFrames::error(6)});
    selector->setAsDefault(1);
    ASSERT_TRUE(runUntil([&] { return !errors().isEmpty(); }, giveUp));
    EXPECT_EQ(shown(*selector, "isDefault"), (QStringList{QStringLiteral("false"), QStringLiteral("false")}));
    navigator.closeTop();

    // Below protocol 11 the radio is not asked and no row is marked.
    radio.state().firmwareProtocolVersion = 10;
    // The first selector has already asked for the default scope; without this its frame would
    // spoil the last check.
    radio.clearReceivedFrames();
    selector = openSelector();
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 2; }, giveUp));
    EXPECT_EQ(shown(*selector, "isDefault"), (QStringList{QStringLiteral("false"), QStringLiteral("false")}));
    EXPECT_TRUE(sent(getDefaultFloodScopeCode).isEmpty());
}

TEST_F(RegionsTest, DeletingARegionAsksFirst) {
    store(QStringLiteral("#north"));
    store(QStringLiteral("#south"));
    RegionSelectorScreenState *selector = openSelector();
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 2; }, giveUp));

    // The answers are used in order: the first deletion is refused and the second confirmed.
    presenter.confirmAnswers = {false, true};
    selector->deleteRegion(1);
    // A refusal changes nothing in the list, so the test waits for the question to be asked and
    // the screen to be idle.
    ASSERT_TRUE(runUntil([&] { return presenter.confirmations.size() == 1 && selector->isIdle(); }, giveUp));
    EXPECT_EQ(presenter.confirmations.front().title, QStringLiteral("Delete south"));
    EXPECT_EQ(presenter.confirmations.front().message, QStringLiteral("Are you sure you want to delete this region?"));
    EXPECT_EQ(storedKeys().size(), 2);

    // Row 1 is still south, because the refused deletion left the list as it was.
    selector->deleteRegion(1);
    ASSERT_TRUE(runUntil([&] { return selector->shownCount() == 1; }, giveUp));
    EXPECT_EQ(shown(*selector), QStringList{QStringLiteral("north")});
    EXPECT_EQ(storedKeys().size(), 1);

    // The last one gone: the empty state's action opens Add Region.
    presenter.confirmAnswers = {true};
    selector->deleteRegion(0);
    // Unlike an empty search result, this means that no region is stored at all.
    ASSERT_TRUE(runUntil([&] { return !selector->hasRegions(); }, giveUp));
    selector->addRegion();
    EXPECT_TRUE(runUntil([&] { return navigator.top<AddRegionScreenState>(); }, giveUp));
}

} // namespace
