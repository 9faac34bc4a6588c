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
    const std::pair<const char *, std::optional<QStringList>> replies[] = {
        {"-none-", QStringList{}},
        {"nz,au", QStringList{"nz", "au"}},
        // A trailing comma names no region.
        {"nz,", QStringList{"nz"}},
        {",a,,b", QStringList{"a", "b"}},
        {" nz", QStringList{" nz"}},
        {"-None-", QStringList{"-None-"}},
        {"ERR: unknown", std::nullopt},
        {"Unknown Command", std::nullopt},
        {"unknown region", QStringList{"unknown region"}},
    };
    for (const auto &[reply, names] : replies)
        EXPECT_EQ(RegionReplies::regionNames(reply), names) << reply;
    EXPECT_EQ(RegionReplies::regionRows({"nz", "au"}, {"*"}),
              (QList<Region>{{"*", false}, {"au", true}, {"nz", true}}));
    EXPECT_EQ(RegionReplies::regionRows({"b", "A"}, {"c"}), (QList<Region>{{"A", true}, {"b", true}, {"c", false}}));
}

TEST(RegionListRepliesTest, TheDefaultScopeAndTheNamesAreChecked) {
    const std::pair<const char *, std::variant<QString, RegionReplies::Refused>> scopes[] = {
        {"default scope is #backbone", QString("backbone")},
        {"default scope is <null>", QString()},
        {"> default scope is ##a default scope is b", QString("#a ")},
        {"Err - ??", RegionReplies::Refused{"Err - ??", true}},
        {"Unknown command", RegionReplies::Refused{"Unknown command", false}},
    };
    for (const auto &[reply, scope] : scopes) {
        SCOPED_TRACE(reply);
        const auto read = RegionReplies::regionsScope(reply);
        ASSERT_EQ(read.index(), scope.index());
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
    const QString thirty = "#" + QString(29, 'a');
    const Case cases[] = {
        {"  NZ-North ", true, "#nz-north", ""},
        {"new zealand", true, "#new zealand", "Only a-z, 0-9 and hyphens allowed."},
        {"   ", true, "", "Name is required"},
        {thirty, true, thirty, ""},
        {thirty + "a", true, thirty + "a", "Name too long. 31/30"},
        {"Backbone", false, "#Backbone", "Only a-z, 0-9 and hyphens allowed."},
        {"backbone", false, "#backbone", ""},
        {"#bb", false, "#bb", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const RegionReplies::CheckedName checked = RegionReplies::checkRegionName(c.field, c.lowercase);
        EXPECT_EQ(checked.refusal, c.refusal);
        if (c.refusal.isEmpty()) EXPECT_EQ(checked.name, c.name);
    }
}

class RegionsTest : public RemoteTest {
protected:
    FakeRemoteNode &node() { return radio.state().remoteNodes[nodeKey]; }
    QStringList commands() const {
        QStringList texts;
        for (const QString &text : sentTexts())
            texts << text.mid(3);
        return texts;
    }
    static QStringList names(const RepeaterManageRegionsScreenState &state) {
        QStringList list;
        for (const Region &region : state.list())
            list << region.name + (region.isFloodAllowed ? "+" : "-");
        return list;
    }
    RepeaterManageRegionsScreenState &open() {
        Navigator::instance().open<RepeaterManageRegionsScreenState>({.publicKey = nodeKey});
        auto *state = navigator.top<RepeaterManageRegionsScreenState>();
        EXPECT_TRUE(state);
        EXPECT_TRUE(runUntil([&] { return state->isIdle(); }));
        return *state;
    }
    bool settle(NodeSettingScreenState &state) {
        return runUntil([&] { return state.isIdle(); });
    }
};

TEST_F(RegionsTest, TheListIsFetchedWithEachFormOfItsBody) {
    node().cliReplies.insert("region list allowed", QString("nz,au,"));
    node().cliReplies.insert("region list denied", QString("*"));
    RepeaterManageRegionsScreenState &state = open();
    EXPECT_EQ(commands(), (QStringList{"region list allowed", "region list denied"}));
    EXPECT_EQ(names(state), (QStringList{"*-", "au+", "nz+"}));
    EXPECT_EQ(state.form(), "rows");
    auto *model = state.regions();
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::UserRole + 3).toBool());
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::UserRole + 3).toBool());
    EXPECT_FALSE(state.hasUnsavedChanges());

    // A failed fetch keeps the rows.
    node().silent.insert("cli");
    state.getRegionsList();
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(lastBar()->message, "timeout");
    EXPECT_TRUE(state.hasFetchError());
    EXPECT_EQ(state.form(), "rows");
    node().silent.remove("cli");

    node().cliReplies.insert("region list allowed", QString("-none-"));
    node().cliReplies.insert("region list denied", QString("-none-"));
    state.getRegionsList();
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(state.form(), "empty");
    EXPECT_EQ(state.emptyTitle(), "No Regions Configured");

    // The first reply already tells the commands are unknown.
    const qsizetype sent = commands().size();
    node().cliReplies.insert("region list allowed", QString("UNKNOWN COMMAND"));
    state.getRegionsList();
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().size(), sent + 1);
    EXPECT_EQ(state.form(), "unsupported");
    EXPECT_EQ(state.emptyText(), "Please update to v1.12.0+ repeater firmware to access this feature.");
}

TEST_F(RegionsTest, AFailedFirstFetchOffersARetry) {
    node().silent.insert("cli");
    RepeaterManageRegionsScreenState &state = open();
    EXPECT_EQ(state.form(), "failed");
    EXPECT_EQ(state.emptyTitle(), "Regions Unavailable");
    EXPECT_EQ(state.emptyActionText(), "Retry");
}

TEST_F(RegionsTest, RowsAreAllowedDeniedAndDeletedByName) {
    node().regions = {{"*", true}, {"au", false}, {"nz", true}};
    RepeaterManageRegionsScreenState &state = open();
    ASSERT_EQ(names(state), (QStringList{"*+", "au-", "nz+"}));

    // "*" is denied only once confirmed.
    presenter.confirmAnswers = {false};
    state.updateRegion(0, false);
    ASSERT_TRUE(settle(state));
    ASSERT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_EQ(presenter.confirmations[0].title, "Deny Flood");
    EXPECT_EQ(presenter.confirmations[0].message,
              "Are you sure you want to deny flood for all unscoped packets? This can prevent DMs and remote "
              "management from working in some cases.");
    EXPECT_EQ(commands().size(), 2);
    presenter.confirmAnswers = {true};
    state.updateRegion(0, false);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), "region denyf *");
    EXPECT_EQ(lastBar()->kind, Kind::Success);
    EXPECT_EQ(lastBar()->message, "OK");
    EXPECT_TRUE(state.hasUnsavedChanges());

    state.updateRegion(1, true);
    // Pending: a second action on the row does nothing.
    EXPECT_TRUE(state.isPending("au"));
    state.updateRegion(1, true);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), "region allowf au");
    EXPECT_EQ(commands().count("region allowf au"), 1);
    EXPECT_EQ(names(state), (QStringList{"*-", "au+", "nz+"}));

    // Deleting asks with the name; "*" cannot be deleted.
    state.deleteRegion(0);
    presenter.confirmAnswers = {true};
    state.deleteRegion(2);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(presenter.confirmations.back().message, "Are you sure you want to delete 'nz'?");
    EXPECT_EQ(commands().last(), "region remove nz");
    EXPECT_EQ(names(state), (QStringList{"*-", "au+"}));

    node().cliReplies.insert("region remove au", QString("Err - in use"));
    presenter.confirmAnswers = {true};
    state.deleteRegion(1);
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(lastBar()->kind, Kind::Error);
    EXPECT_EQ(lastBar()->message, "Err - in use");
    EXPECT_EQ(names(state), (QStringList{"*-", "au+"}));

    state.saveRegions();
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), "region save");
    EXPECT_FALSE(state.hasUnsavedChanges());
}

TEST_F(RegionsTest, TheFormsAddRegionsAndSetTheDefaultScope) {
    node().regions = {{"au", true}};
    RepeaterManageRegionsScreenState &state = open();

    state.addRegion();
    auto *add = navigator.top<RepeaterAddRegionScreenState>();
    ASSERT_TRUE(add);
    add->setName("  NZ-North ");
    add->save();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), "region put #nz-north");
    EXPECT_EQ(names(state), (QStringList{"au+", "nz-north+"}));
    EXPECT_TRUE(state.hasUnsavedChanges());
    state.saveRegions();
    ASSERT_TRUE(settle(state));

    // A refused name leaves the form open and sends nothing.
    state.addRegion();
    add = navigator.top<RepeaterAddRegionScreenState>();
    ASSERT_TRUE(add);
    const qsizetype sent = commands().size();
    add->setName("#" + QString(30, 'a'));
    add->save();
    ASSERT_TRUE(settle(*add));
    EXPECT_EQ(lastBar()->message, "Name too long. 31/30");
    EXPECT_EQ(commands().size(), sent);
    // An already listed name changes nothing.
    add->setName("au");
    add->save();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    ASSERT_TRUE(settle(state));
    EXPECT_FALSE(state.hasUnsavedChanges());

    state.configureDefaultRegion();
    auto *scope = navigator.top<RepeaterDefaultRegionScopeScreenState>();
    ASSERT_TRUE(scope);
    // Nothing is sent when the form opens.
    EXPECT_EQ(commands().last(), "region put #au");
    node().defaultRegion = "backbone";
    scope->getDefaultRegionScope();
    ASSERT_TRUE(settle(*scope));
    EXPECT_EQ(scope->scope(), "backbone");
    scope->setScope("Backbone");
    scope->setDefaultRegionScope();
    ASSERT_TRUE(settle(*scope));
    EXPECT_EQ(lastBar()->message, "Only a-z, 0-9 and hyphens allowed.");
    scope->setScope("backbone");
    scope->setDefaultRegionScope();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    // The list takes the picked scope once its own task resumes.
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), "region default #backbone");
    EXPECT_EQ(lastBar()->message, "Default region scope has been updated");
    EXPECT_EQ(names(state), (QStringList{"au+", "backbone+", "nz-north+"}));
    // The default scope is not a change to save.
    EXPECT_FALSE(state.hasUnsavedChanges());

    // Cleared: "<null>" is sent and the list stays.
    state.configureDefaultRegion();
    scope = navigator.top<RepeaterDefaultRegionScopeScreenState>();
    ASSERT_TRUE(scope);
    scope->setDefaultRegionScope();
    ASSERT_TRUE(runUntil([&] { return navigator.top<RepeaterManageRegionsScreenState>() == &state; }));
    ASSERT_TRUE(settle(state));
    EXPECT_EQ(commands().last(), "region default <null>");
    EXPECT_EQ(names(state).size(), 3);

    state.configureDefaultRegion();
    scope = navigator.top<RepeaterDefaultRegionScopeScreenState>();
    node().cliReplies.insert("region default", QString("Err - ??"));
    scope->getDefaultRegionScope();
    ASSERT_TRUE(settle(*scope));
    EXPECT_EQ(lastBar()->message, "Please update your repeater firmware to perform this action");
}

} // namespace
