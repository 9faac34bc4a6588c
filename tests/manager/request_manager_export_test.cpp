// The configuration document of the radio and the contact exports, read back
// through CompanionConfig.
#include "objects/companion_config.h"
#include "support/log_capture.h"
#include "user_operations_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <csignal>

using testing_support::await;
using Kind = DialogPresenter::MessageBarKind;

namespace {
// Command codes under which the fake radio looks up its canned replies. A test that sets no reply
// for one gets the fake radio's own behaviour for that command.
constexpr int kExportPrivateKey = 23;
constexpr int kGetAutoAddConfig = 59;
// 64 bytes, so the hex form that the first test looks for in the log is 128 characters long.
const QByteArray kPrivateKey = QByteArray::fromHex(QByteArray("9f").repeated(64));
const QByteArray kExportedSecret = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// Malformed JSON makes parse throw, so a broken document ends the test with an exception rather
// than a failed comparison.
CompanionConfig readBack(const QByteArray &bytes) {
    return CompanionConfig::fromJson(nlohmann::json::parse(bytes.toStdString()));
}

QByteArray documentBytes(const CompanionConfig &config) { return QByteArray::fromStdString(config.toJson().dump(2)); }

// The owner bits are left out, so a file's permissions masked with this are empty exactly when
// neither the group nor others can do anything with it.
constexpr QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                     QFileDevice::WriteOther | QFileDevice::ExeOther;

// Gives the export one contact for each kind of outgoing path: unknown, two hops, and direct. They
// are in the store before a test starts, since the tests fetch their rows from there.
class ExportTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        flood = namedContact(1, QStringLiteral("Flood"));
        // 0xFF means that no path is known, which the document must show by leaving the path out.
        flood.outPathLen = 0xFF;
        routed = namedContact(2, QStringLiteral("Routed"));
        // 0x42 packs two things: a low part of 2 for two hops, and 0x40 for hashes of 2 bytes. The
        // four path bytes therefore come out as "1122,3344".
        routed.outPathLen = 0x42;
        routed.outPath = QByteArray::fromHex("11223344");
        equator = namedContact(3, QStringLiteral("Equator"));
        // Zero is a valid coordinate and must be exported as "0.0", not dropped as unset.
        // Coordinates are millionths of a degree, so -1500000 becomes "-1.5".
        equator.latitude = 0;
        equator.longitude = -1500000;
        // Length 0 is a direct path. It is exported as an empty string, which keeps it apart from
        // the absent path of an unknown one.
        equator.outPathLen = 0;
        for (const auto &contact : {flood, routed, equator})
            addKnownContact(contact);
        // Only this contact gets a custom name, so the tests can check both a name that is present
        // and one that is absent.
        await(RequestManager::renameContact(routed.publicKey, QStringLiteral("My Router")));
    }

    FakeRadioContact flood, routed, equator;
};
} // namespace

TEST_F(ExportTest, TheConfigurationHoldsWhatTheRadioAndTheStoreKnow) {
    auto &state = radio.state();
    // Millionths of a degree again: -41286500 is expected as "-41.2865", without trailing zeros.
    state.advertLatitude = -41286500;
    state.advertLongitude = 174776200;
    state.manualAddContacts = 1;
    state.advertLocationPolicy = 2;
    // Slots 0, 1 and 3 are filled and slot 2 is not, so the exported list has three entries and
    // slot 3 ends up at index 2.
    state.channels[0] = {QStringLiteral("#walks"), kExportedSecret};
    // A slot with no name but a secret is in use; one with neither is not.
    state.channels[1] = {QString(), QByteArray(16, '\x21')};
    state.channels[3] = {QStringLiteral("Other name"), QByteArray(16, '\x33')};
    // The slots have to be in the database first, because the scopes and the rename below find
    // their channel there by its secret.
    await(RequestManager::syncChannels());
    await(database->setChannelScope(kExportedSecret, QByteArray::fromHex("0a0b"), QStringLiteral("#nz")));
    // The stored channel of slot 3 is renamed: same secret, another name.
    await(database->renameChannel(QByteArray(16, '\x33'), QStringLiteral("Renamed")));
    // This scope is stored, yet the export must not carry it: the radio's name for the slot no
    // longer matches the stored one, so the stored channel is not taken to be the same.
    await(database->setChannelScope(QByteArray(16, '\x33'), QByteArray::fromHex("0c0d"), QStringLiteral("#au")));
    await(database->upsertRegionTransportKey(QByteArray(16, '\x44'), QStringLiteral("#nz")));
    radio.setReplies(kExportPrivateKey, {FakeRadioFrames::response(14, kPrivateKey)});
    // In 0a, bits 1 and 3 are set, which read back below as the first and third flags being true.
    // The second byte, 03, is the number at the end of the settings.
    radio.setReplies(kGetAutoAddConfig, {FakeRadioFrames::response(25, QByteArray::fromHex("0a03"))});

    // The capture has to start before the request, or the lines written while the private key is
    // fetched would escape the check at the end.
    LogCapture log;
    const CompanionConfig config = await(RequestManager::getCompanionConfiguration());

    EXPECT_EQ(config.name, state.name);
    EXPECT_EQ(config.publicKey, QString::fromLatin1(state.publicKey.toHex()));
    EXPECT_EQ(config.privateKey, QString::fromLatin1(kPrivateKey.toHex()));
    EXPECT_EQ(config.radioSettings, (RadioSettings{869525, 250000, 11, 5, 22}));
    EXPECT_EQ(config.positionSettings, (PositionSettings{QStringLiteral("-41.2865"), QStringLiteral("174.7762")}));
    EXPECT_EQ(config.otherSettings, (OtherSettings{1, 2}));
    EXPECT_EQ(config.autoAddSettings, (AutoAddSettings{true, false, true, false, false, 3}));

    // The assertions on presence and size stop the test here, before the lines below dereference
    // the optional and index the list.
    ASSERT_TRUE(config.channels);
    ASSERT_EQ(config.channels->size(), 3);
    EXPECT_EQ(config.channels->at(0),
              (companion_config::Channel{QStringLiteral("#walks"), QString::fromLatin1(kExportedSecret.toHex()),
                                         QStringLiteral("#nz"), QStringLiteral("0a0b"), std::nullopt}));
    EXPECT_EQ(config.channels->at(1).name, QString());
    // The name comes from the radio's slot, not from the renamed row in the database.
    EXPECT_EQ(config.channels->at(2).name, QStringLiteral("Other name"));
    EXPECT_EQ(config.channels->at(2).regionScopeName, std::nullopt);

    ASSERT_TRUE(config.contacts);
    ASSERT_EQ(config.contacts->size(), 3);
    EXPECT_EQ(config.contacts->at(0).outPathList, std::nullopt);
    EXPECT_EQ(config.contacts->at(1).outPathList, QStringLiteral("1122,3344"));
    EXPECT_EQ(config.contacts->at(1).customName, QStringLiteral("My Router"));
    EXPECT_EQ(config.contacts->at(0).customName, std::nullopt);
    EXPECT_EQ(config.contacts->at(2).latitude, QStringLiteral("0.0"));
    EXPECT_EQ(config.contacts->at(2).longitude, QStringLiteral("-1.5"));
    EXPECT_EQ(config.contacts->at(2).outPathList, QString());
    // The full configuration leaves discovered contacts out; they have an export of their own.
    EXPECT_EQ(config.discoveredContacts, std::nullopt);
    EXPECT_EQ(config.regionTransportKeys, (QList<companion_config::RegionTransportKey>{
                                              {QStringLiteral("#nz"), QStringLiteral("44").repeated(16)}}));

    // Writing and parsing again must lose nothing, including the difference between an absent
    // value and an empty one.
    EXPECT_EQ(readBack(documentBytes(config)), config);
    // The private key belongs in the document but must not reach the log, in upper or lower case
    // hex.
    const QString keyHex = QString::fromLatin1(kPrivateKey.toHex());
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(keyHex, Qt::CaseInsensitive)) << line.toStdString();
}

TEST_F(ExportTest, ARadioThatKeepsItsKeyGivesADocumentWithoutIt) {
    // The radio refuses to hand out its key. The export has to go on without it instead of failing
    // as a whole.
    radio.setReplies(kExportPrivateKey, {FakeRadioFrames::disabled()});
    // Without auto-add settings too.
    const CompanionConfig config = await(RequestManager::getCompanionConfiguration());
    EXPECT_EQ(config.privateKey, std::nullopt);
    EXPECT_EQ(config.autoAddSettings, std::nullopt);
    EXPECT_TRUE(config.name && config.radioSettings && config.contacts && config.channels);
    // The field must be missing from the text altogether, not present as null or as an empty
    // string.
    EXPECT_EQ(documentBytes(config).indexOf("private_key"), -1);
}

TEST_F(ExportTest, ExportedContactsAreSavedForTheUserOnlyAndReadBack) {
    const QString path = folder.filePath(QStringLiteral("contacts.json"));
    // A file already there, readable by everyone, is narrowed too.
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // Adds the bits that the mask looks for, so the check after the export would fail if the old
    // file's permissions carried over.
    ASSERT_TRUE(existing.setPermissions(existing.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));

    presenter.saveFileAnswers = {path};
    // The rows are passed in the opposite order to their creation, and the document is expected to
    // keep the order passed in.
    const QList<Contact> rows{*stored(routed.publicKey), *stored(flood.publicKey)};
    await(RequestManager::exportContacts(rows));

    EXPECT_EQ(presenter.saveFileNames, QStringList{QStringLiteral("trellune_contacts.json")});
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Success);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Contacts Exported!"));
    EXPECT_EQ(QFileInfo(path).permissions() & kOthersAndGroup, QFileDevice::Permissions());

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // Pins the two-space indentation, and contacts as the first key of the document.
    EXPECT_TRUE(bytes.startsWith("{\n  \"contacts\": ["));
    const CompanionConfig document = readBack(bytes);
    EXPECT_FALSE(document.name || document.privateKey || document.channels || document.discoveredContacts);
    ASSERT_TRUE(document.contacts);
    ASSERT_EQ(document.contacts->size(), 2);
    // The radio's name and the user's custom name are kept as separate fields, so renaming a
    // contact does not hide what it calls itself.
    const companion_config::Contact expected{3,
                                             QStringLiteral("Routed"),
                                             QStringLiteral("My Router"),
                                             QString::fromLatin1(routed.publicKey.toHex()),
                                             0,
                                             QStringLiteral("-36.848459"),
                                             QStringLiteral("174.763334"),
                                             routed.lastAdvert,
                                             routed.lastModified,
                                             QStringLiteral("1122,3344")};
    EXPECT_EQ(document.contacts->at(0), expected);
    EXPECT_EQ(document.contacts->at(1).outPathList, std::nullopt);
}

TEST_F(ExportTest, ExportedDiscoveredContactsReadBack) {
    DiscoveredContact found;
    found.publicKey = QByteArray(32, '\x61');
    found.type = 3;
    // No longitude is set, so the expected "0.0" and the zeros in the comparison below come from
    // the defaults of the type.
    found.advName = QStringLiteral("Room");
    found.advLat = 51500000;
    found.advertPath = QByteArray::fromHex("a1b2c3d4");
    found.advertPathLen = 0x42;
    DiscoveredContact unknownPath = found;
    // The path bytes stay in this copy and just the length is removed. The length decides: without
    // it the path is exported as absent, whatever the bytes hold.
    unknownPath.advertPathLen.reset();
    const QString path = folder.filePath(QStringLiteral("discovered.json"));
    presenter.saveFileAnswers = {path};

    await(RequestManager::exportDiscoveredContacts({found, unknownPath}));

    EXPECT_EQ(presenter.saveFileNames, QStringList{QStringLiteral("trellune_discovered_contacts.json")});
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Discovered Contacts Exported!"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const CompanionConfig document = readBack(saved.readAll());
    EXPECT_FALSE(document.contacts);
    ASSERT_TRUE(document.discoveredContacts);
    ASSERT_EQ(document.discoveredContacts->size(), 2);
    EXPECT_EQ(document.discoveredContacts->at(0),
              (companion_config::DiscoveredContact{3, QStringLiteral("Room"), QStringLiteral("61").repeated(32), 0,
                                                   QStringLiteral("51.5"), QStringLiteral("0.0"), 0, 0,
                                                   QStringLiteral("a1b2,c3d4")}));
    EXPECT_EQ(document.discoveredContacts->at(1).advertPathList, std::nullopt);
}

// A disk that fills up half-way through an export leaves the file saved before.
TEST_F(ExportTest, AnExportThatCannotBeWrittenWhollyLeavesTheEarlierFile) {
    const QString path = folder.filePath(QStringLiteral("contacts.json"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export");
    earlier.close();

    presenter.saveFileAnswers = {path};
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // 64 bytes is less than the hex of one public key plus its surroundings, so the write must
    // fail part-way. Only the soft limit is lowered, because an unprivileged process may not raise
    // a lowered hard limit again.
    small.rlim_cur = 64;
    // By default SIGXFSZ ends the process. With the signal ignored, the write that goes over the
    // limit returns an error that the export can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    await(RequestManager::exportContacts({*stored(flood.publicKey), *stored(routed.publicKey)}));
    // The limit holds for the whole process, so it is lifted before the assertions. One that
    // failed would return early and leave later tests unable to write larger files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to Export"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // Comparing the full content shows that the file was neither truncated nor partly overwritten.
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier export"));
}

TEST_F(ExportTest, CancellingShowsNothingAndAFailedWriteIsShown) {
    // No answer is queued for the save dialog, which stands for the user cancelling it. The dialog
    // was opened, but no message may follow.
    await(RequestManager::exportContacts({*stored(flood.publicKey)}));
    EXPECT_EQ(presenter.saveFileNames.size(), 1);
    EXPECT_TRUE(presenter.messageBars.empty());

    // The folder does not exist, so the file cannot be created and the failure has to be reported.
    presenter.saveFileAnswers = {folder.filePath(QStringLiteral("no/such/folder/contacts.json"))};
    await(RequestManager::exportContacts({*stored(flood.publicKey)}));
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].kind, Kind::Error);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to Export"));

    // Without a view the export must end before it opens a dialog, so the count stays at the two
    // from the calls above.
    view.reset();
    await(RequestManager::exportDiscoveredContacts({}));
    EXPECT_EQ(presenter.saveFileNames.size(), 2);
}
