/*
 * Checks how replies about regions are read, first on the plain parsing functions and then through
 * the screens that use them. The screen tests open the region list through the navigator, which
 * fetches the allowed and the denied names, and then change rows directly or through forms opened
 * on top of the list. A form that succeeds closes and hands its result back, and the list
 * continues only when its own task resumes, so tests wait for the form to close and then for the
 * list to settle. The node's regions, its scripted replies and the sent commands all live in the
 * fake radio.
 */
#include "remote_fixture.h"

#include "screens/remote/region_replies.h"
#include "screens/remote/repeater_add_region_screen_state.h"
#include "screens/remote/repeater_default_region_scope_screen_state.h"
#include "screens/remote/repeater_manage_regions_screen_state.h"

using testing_support::runUntil;

namespace {

using Kind = DialogPresenter::MessageBarKind;
using Region = RegionReplies::Region;

TEST(RegionListRepliesTest, ListsAreReadWithoutEmptyPieces) {
    // No value means the node does not know the command, which is different from an empty list,
    // the answer to "-none-". That marker is matched exactly, so "-None-" is taken as a name,
    // while "Unknown Command" is recognised in another case too. Names are not trimmed: " nz"
    // keeps its space.
    const std::pair<const char *, std::optional<QStringList>> replies[] = {
        {"-none-", QStringList{}},
        {"nz,au", QStringList{QStringLiteral("nz"), QStringLiteral("au")}},
        // A trailing comma names no region.
        {"nz,", QStringList{QStringLiteral("nz")}},
        {",a,,b", QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {" nz", QStringList{QStringLiteral(" nz")}},
        {"-None-", QStringList{QStringLiteral("-None-")}},
        {"ERR: unknown", std::nullopt},
        {"Unknown Command", std::nullopt},
        {"unknown region", QStringList{QStringLiteral("unknown region")}},
    };
    for (const auto &[reply, names] : replies)
        EXPECT_EQ(RegionReplies::regionNames(QString::fromUtf8(reply)), names) << reply;
    // The first list holds the allowed names, the second the denied ones. They are merged into one
    // list sorted by name, so "au" comes before "nz" although it was passed second, and the denied
    // "*" leads.
    EXPECT_EQ(
        RegionReplies::regionRows({QStringLiteral("nz"), QStringLiteral("au")}, {QStringLiteral("*")}),
        (QList<Region>{{QStringLiteral("*"), false}, {QStringLiteral("au"), true}, {QStringLiteral("nz"), true}}));
    EXPECT_EQ(RegionReplies::regionRows({QStringLiteral("b"), QStringLiteral("A")}, {QStringLiteral("c")}),
              (QList<Region>{{QStringLiteral("A"), true}, {QStringLiteral("b"), true}, {QStringLiteral("c"), false}}));
}

TEST(RegionListRepliesTest, TheDefaultScopeAndTheNamesAreChecked) {
    const std::pair<const char *, std::variant<QString, RegionReplies::Refused>> scopes[] = {
        {"default scope is #backbone", QStringLiteral("backbone")},
        {"default scope is <null>", QString()},
        {"> default scope is ##a default scope is b", QStringLiteral("#a ")},
        {"Err - ??", RegionReplies::Refused{QStringLiteral("Err - ??"), true}},
        {"Unknown command", RegionReplies::Refused{QStringLiteral("Unknown command"), false}},
    };
    for (const auto &[reply, scope] : scopes) {
        SCOPED_TRACE(reply);
        const auto read = RegionReplies::regionsScope(QString::fromUtf8(reply));
        // The kind of result is settled first, because std::get throws when the variant holds the
        // other alternative.
        ASSERT_EQ(read.index(), scope.index());
        // QString treats a null and an empty text as equal here, so "<null>" only has to read as a
        // scope without a name.
        if (const auto *name = std::get_if<QString>(&scope)) EXPECT_EQ(std::get<QString>(read), *name);
        if (const auto *refused = std::get_if<RegionReplies::Refused>(&scope))
            EXPECT_EQ(std::get<RegionReplies::Refused>(read).needsFirmwareUpdate, refused->needsFirmwareUpdate);
    }

    struct Case {
        QString field;
        bool lowercase;
        QString name;
        QString refusal;
    };
    // One "#" and 29 letters make 30 characters, the longest name allowed. The "#" counts towards
    // the limit, so one more letter gives 31.
    const QString thirty = QStringLiteral("#") + QString(29, QLatin1Char('a'));
    // The field is trimmed, lowered if asked, and given a "#" unless it has one: "  NZ-North "
    // becomes "#nz-north" and "#bb" stays as it is. Blank text is refused as missing, not turned
    // into a bare "#". Without lowering, the capital in "Backbone" is refused.
    const Case cases[] = {
        {QStringLiteral("  NZ-North "), true, QStringLiteral("#nz-north"), QStringLiteral("")},
        {QStringLiteral("new zealand"), true, QStringLiteral("#new zealand"),
         QStringLiteral("Only a-z, 0-9 and hyphens allowed.")},
        {QStringLiteral("   "), true, QStringLiteral(""), QStringLiteral("Name is required")},
        {thirty, true, thirty, QStringLiteral("")},
        {thirty + QStringLiteral("a"), true, thirty + QStringLiteral("a"), QStringLiteral("Name too long. 31/30")},
        {QStringLiteral("Backbone"), false, QStringLiteral("#Backbone"),
         QStringLiteral("Only a-z, 0-9 and hyphens allowed.")},
        {QStringLiteral("backbone"), false, QStringLiteral("#backbone"), QStringLiteral("")},
        {QStringLiteral("#bb"), false, QStringLiteral("#bb"), QStringLiteral("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const RegionReplies::CheckedName checked = RegionReplies::checkRegionName(c.field, c.lowercase);
        EXPECT_EQ(checked.refusal, c.refusal);
        // The name is compared only when it was accepted. For a refused field the refusal alone
        // counts.
        if (c.refusal.isEmpty()) EXPECT_EQ(checked.name, c.name);
    }
}

class RegionsTest : public RemoteTest {
protected:
    // A reference into the radio's own state, so regions and replies can be changed while a screen
    // is open.
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    QStringList commands() const {
        QStringList texts;
        // The three characters in front of each command are dropped so that the texts can be
        // compared as written.
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }
    // Packs each row into one text, "au+" for allowed and "au-" for denied, so that one comparison
    // covers names, flags and order.
    static QStringList names(const RepeaterManageRegionsScreenState &state) {
        QStringList list;
        for (const Region &region : state.list())
            list << region.name + (region.isFloodAllowed ? QLatin1Char('+') : QLatin1Char('-'));
        return list;
    }
    // The list is opened through the navigator and not built in the test, since the forms it opens
    // later have to return to it. It comes back with its first fetch finished, so replies must be
    // prepared before the call.
    RepeaterManageRegionsScreenState &open() {
        Navigator::instance().open<RepeaterManageRegionsScreenState>({.publicKey = nodeKey});
        auto *state = navigator.top<RepeaterManageRegionsScreenState>();
        EXPECT_TRUE(state);
        EXPECT_TRUE(runUntil([&] { return state->isIdle(); }));
        return *state;
    }
    // Returns the outcome of the wait so that the calling test can stop on a time-out, which a
    // helper returning a value could not do with ASSERT.
    bool settle(NodeSettingScreenState &state) {
        return runUntil([&] { return state.isIdle(); });
    }
};

TEST_F(RegionsTest, TheListIsFetchedWithEachFormOfItsBody) {
    // These scripts use the comma form with a trailing comma, which must not produce a row without
    // a name.
    node().cliReplies.insert(QStringLiteral("region list allowed"), QStringLiteral("nz,au,"));
    node().cliReplies.insert(QStringLiteral("region list denied"), QStringLiteral("*"));
    RepeaterManageRegionsScreenState &state = open();
    // The order is fixed, allowed before denied. The unknown-command check further down relies on
    // it.
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("region list allowed"), QStringLiteral("region list denied")}));
    EXPECT_EQ(names(state), (QStringList{QStringLiteral("*-"), QStringLiteral("au+"), QStringLiteral("nz+")}));
    EXPECT_EQ(state.form(), QStringLiteral("rows"));
    auto *model = state.regions();
    // Read through the model, as a view would: the role is true for the "*" row and false for
    // "au".
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::UserRole + 3).toBool());
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::UserRole + 3).toBool());
    // Rows that come from the node are not changes, however many there are.
    EXPECT_FALSE(state.hasUnsavedChanges());

    // A failed fetch keeps the rows.
    node().silent.insert(QStringLiteral("cli"));
    state.getRegionsList();
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(lastBar()->message, QStringLiteral("timeout"));
    // The error is remembered although the form still shows rows, so a stale list can be told from
    // a fresh one.
    EXPECT_TRUE(state.hasFetchError());
    EXPECT_EQ(state.form(), QStringLiteral("rows"));
    // The node has to answer again, or the fetches below would time out as well.
    node().silent.remove(QStringLiteral("cli"));

    node().cliReplies.insert(QStringLiteral("region list allowed"), QStringLiteral("-none-"));
    node().cliReplies.insert(QStringLiteral("region list denied"), QStringLiteral("-none-"));
    state.getRegionsList();
    ASSERT_TRUE(settle(state));
    // Two successful but empty answers replace the old rows and lead to a form of their own, apart
    // from a failed fetch.
    EXPECT_EQ(state.form(), QStringLiteral("empty"));
    EXPECT_EQ(state.emptyTitle(), QStringLiteral("No Regions Configured"));

    // The first reply already tells the commands are unknown.
    const qsizetype sent = commands().size();
    node().cliReplies.insert(QStringLiteral("region list allowed"), QStringLiteral("UNKNOWN COMMAND"));
    state.getRegionsList();
    ASSERT_TRUE(settle(state));
    // Exactly one more command: after the unknown reply to the allowed list, the denied list is
    // not asked for.
    EXPECT_EQ(commands().size(), sent + 1);
    EXPECT_EQ(state.form(), QStringLiteral("unsupported"));
    EXPECT_EQ(state.emptyText(), QStringLiteral("Please update to v1.12.0+ repeater firmware to access this feature."));
}

TEST_F(RegionsTest, AFailedFirstFetchOffersARetry) {
    // Silence has to be set before the screen opens, because its first fetch starts on opening.
    // With no earlier rows to keep, the failure takes over the whole form.
    node().silent.insert(QStringLiteral("cli"));
    RepeaterManageRegionsScreenState &state = open();
    EXPECT_EQ(state.form(), QStringLiteral("failed"));
    EXPECT_EQ(state.emptyTitle(), QStringLiteral("Regions Unavailable"));
    EXPECT_EQ(state.emptyActionText(), QStringLiteral("Retry"));
}

TEST_F(RegionsTest, RowsAreAllowedDeniedAndDeletedByName) {
    // No list reply is scripted here, so the node answers from these regions and its ordinary
    // handling of the change commands applies.
    node().regions = {{QStringLiteral("*"), true}, {QStringLiteral("au"), false}, {QStringLiteral("nz"), true}};
    RepeaterManageRegionsScreenState &state = open();
    ASSERT_EQ(names(state), (QStringList{QStringLiteral("*+"), QStringLiteral("au-"), QStringLiteral("nz+")}));

    // "*" is denied only once confirmed.
    presenter.confirmAnswers = {false};
    // Rows are addressed by their place in the sorted list, so 0 is "*", 1 is "au" and 2 is "nz".
    state.updateRegion(0, false);
    ASSERT_TRUE(settle(state));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, QStringLiteral("Deny Flood"));
    EXPECT_EQ(
        presenter.confirmations[0].message,
        QStringLiteral("Are you sure you want to deny flood for all unscoped packets? This can prevent DMs and remote "
                       "management from working in some cases."));
    // The two commands are the list fetches from opening. The declined question sent nothing.
    EXPECT_EQ(commands().size(), 2);
    presenter.confirmAnswers = {true};
    state.updateRegion(0, false);
    ASSERT_TRUE(settle(state));
    // This is still the last command once the screen has settled, so the row is updated from the
    // node's "OK" without fetching the list again.
    EXPECT_EQ(commands().last(), QStringLiteral("region denyf *"));
    EXPECT_EQ(lastBar()->kind, Kind::Success);
    EXPECT_EQ(lastBar()->message, QStringLiteral("OK"));
    // The node has accepted the change, but it stays marked as unsaved until "region save" is
    // sent.
    EXPECT_TRUE(state.hasUnsavedChanges());

    state.updateRegion(1, true);
    // Pending: a second action on the row does nothing.
    EXPECT_TRUE(state.isPending(QStringLiteral("au")));
    // Called before the screen has had a chance to receive the first reply, so the row is still
    // pending and the count below must stay at one.
    state.updateRegion(1, true);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), QStringLiteral("region allowf au"));
    EXPECT_EQ(commands().count(QLatin1String("region allowf au")), 1);
    EXPECT_EQ(names(state), (QStringList{QStringLiteral("*-"), QStringLiteral("au+"), QStringLiteral("nz+")}));

    // Deleting asks with the name; "*" cannot be deleted.
    state.deleteRegion(0);
    presenter.confirmAnswers = {true};
    // Allowing "au" did not move any row, so 2 is still "nz".
    state.deleteRegion(2);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(presenter.confirmations.back().message, QStringLiteral("Are you sure you want to delete 'nz'?"));
    EXPECT_EQ(commands().last(), QStringLiteral("region remove nz"));
    // The row disappears only after the node has accepted the removal, and the others keep their
    // flags.
    EXPECT_EQ(names(state), (QStringList{QStringLiteral("*-"), QStringLiteral("au+")}));

    node().cliReplies.insert(QStringLiteral("region remove au"), QStringLiteral("Err - in use"));
    presenter.confirmAnswers = {true};
    // With "nz" gone, "au" is the last row. The question is confirmed, so it is the node and not
    // the user who stops this removal.
    state.deleteRegion(1);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(lastBar()->kind, Kind::Error);
    EXPECT_EQ(lastBar()->message, QStringLiteral("Err - in use"));
    // A refused removal must leave the row in place with its flag unchanged.
    EXPECT_EQ(names(state), (QStringList{QStringLiteral("*-"), QStringLiteral("au+")}));

    state.saveRegions();
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), QStringLiteral("region save"));
    // The mark clears after the node has accepted the save, which covers all changes made so far
    // in one command.
    EXPECT_FALSE(state.hasUnsavedChanges());
}

TEST_F(RegionsTest, TheFormsAddRegionsAndSetTheDefaultScope) {
    node().regions = {{QStringLiteral("au"), true}};
    RepeaterManageRegionsScreenState &state = open();

    state.addRegion();
    auto *add = navigator.top<RepeaterAddRegionScreenState>();
    ASSERT_TRUE(add);
    // Capitals and spaces are given on purpose: this form lowers and trims the name before it is
    // checked.
    add->setName(QStringLiteral("  NZ-North "));
    add->save();
    // The form closes itself only on success, so waiting for the list to be on top also waits for
    // the node's reply.
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), QStringLiteral("region put #nz-north"));
    // The command carries "#nz-north" but the row shows the name without its "#". A new region
    // starts as allowed and is placed in sorted order.
    EXPECT_EQ(names(state), (QStringList{QStringLiteral("au+"), QStringLiteral("nz-north+")}));
    EXPECT_TRUE(state.hasUnsavedChanges());
    // Saving here resets the mark, so that the checks below can tell whether a later step sets it
    // again.
    state.saveRegions();
    ASSERT_TRUE(settle(state));

    // A refused name leaves the form open and sends nothing.
    state.addRegion();
    add = navigator.top<RepeaterAddRegionScreenState>();
    ASSERT_TRUE(add);
    const qsizetype sent = commands().size();
    // One "#" and 30 letters make 31 characters, one more than allowed.
    add->setName(QStringLiteral("#") + QString(30, QLatin1Char('a')));
    add->save();
    // The refused form is still open, so its pointer remains valid and can be used for the next
    // attempt.
    ASSERT_TRUE(settle(*add));
    EXPECT_EQ(lastBar()->message, QStringLiteral("Name too long. 31/30"));
    EXPECT_EQ(commands().size(), sent);
    // An already listed name changes nothing.
    add->setName(QStringLiteral("au"));
    add->save();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    ASSERT_TRUE(settle(state));
    // The name was still sent to the node, but since "au" was already a row there is nothing new
    // to save.
    EXPECT_FALSE(state.hasUnsavedChanges());

    state.configureDefaultRegion();
    auto *scope = navigator.top<RepeaterDefaultRegionScopeScreenState>();
    ASSERT_TRUE(scope);
    // Nothing is sent when the form opens.
    EXPECT_EQ(commands().last(), QStringLiteral("region put #au"));
    // The scope is set on the node only now, so the form can learn it only through the explicit
    // fetch that follows.
    node().defaultRegion = QStringLiteral("backbone");
    scope->getDefaultRegionScope();
    ASSERT_TRUE(settle(*scope));
    EXPECT_EQ(scope->scope(), QStringLiteral("backbone"));
    // Unlike the form for adding, this one does not lower the text, so the capital is refused.
    scope->setScope(QStringLiteral("Backbone"));
    scope->setDefaultRegionScope();
    ASSERT_TRUE(settle(*scope));
    EXPECT_EQ(lastBar()->message, QStringLiteral("Only a-z, 0-9 and hyphens allowed."));
    // The refused attempt left the form open, and the corrected text is sent from the same form.
    scope->setScope(QStringLiteral("backbone"));
    scope->setDefaultRegionScope();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    // The list takes the picked scope once its own task resumes.
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), QStringLiteral("region default #backbone"));
    EXPECT_EQ(lastBar()->message, QStringLiteral("Default region scope has been updated"));
    // The scope was not among the rows before. It joins as an allowed region, at its sorted place
    // between "au" and "nz-north".
    EXPECT_EQ(names(state),
              (QStringList{QStringLiteral("au+"), QStringLiteral("backbone+"), QStringLiteral("nz-north+")}));
    // The default scope is not a change to save.
    EXPECT_FALSE(state.hasUnsavedChanges());

    // Cleared: "<null>" is sent and the list stays.
    state.configureDefaultRegion();
    scope = navigator.top<RepeaterDefaultRegionScopeScreenState>();
    ASSERT_TRUE(scope);
    // No scope is typed first: the newly opened form starts empty and does not take over
    // "backbone" from the one before.
    scope->setDefaultRegionScope();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), QStringLiteral("region default <null>"));
    EXPECT_EQ(names(state).size(), 3);

    state.configureDefaultRegion();
    scope = navigator.top<RepeaterDefaultRegionScopeScreenState>();
    // Only the bare command, which asks for the scope, is scripted. The forms that set a scope
    // have further text and would not match.
    node().cliReplies.insert(QStringLiteral("region default"), QStringLiteral("Err - ??"));
    scope->getDefaultRegionScope();
    ASSERT_TRUE(settle(*scope));
    // For this reply the user sees advice to update and not the node's own text, which would say
    // little.
    EXPECT_EQ(lastBar()->message, QStringLiteral("Please update your repeater firmware to perform this action"));
}

} // namespace
