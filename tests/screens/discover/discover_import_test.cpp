// The discover list file: the entry each row exports, the row each entry
// imports (or its skip), and the import as a whole over a real database.
#include "discover_fixture.h"

#include "database/database_test_seam.h"
#include "manager/discovered_contacts_import.h"
#include "manager/request_manager.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

using testing_support::await;
using testing_support::runUntil;

namespace {
// Sixty-four hex digits, which are 32 bytes of 0xAA and so differ from kOwnKey.
const QString kKey = QString(64, QLatin1Char('a'));

// A complete entry that imports without a skip. Each RowCase changes one field of it, so a
// different result comes from that field alone.
companion_config::DiscoveredContact entry() {
    return {.type = 2,
            .name = QStringLiteral("Hill"),
            .publicKey = kKey,
            .flags = 0,
            .latitude = QStringLiteral("-41.2865"),
            .longitude = QStringLiteral("174.7762"),
            .lastAdvert = 1700000000,
            .lastModified = 1700000100,
            .advertPathList = std::nullopt};
}

// One change to entry() and the row expected from it. The defaults describe the unchanged entry:
// its latitude in micro-degrees (-41.2865 × 1,000,000 = -41286500) and no path. For a skipped
// entry the expected values after skipped are not looked at.
struct RowCase {
    const char *name;
    std::function<void(companion_config::DiscoveredContact &)> change;
    bool skipped;
    int64_t latitude = -41286500;
    std::optional<int64_t> pathLen = std::nullopt;
    // The leading bytes of the stored path, with zeros expected up to 64 bytes. An empty array
    // differs from nullopt: it demands a path field of 64 zeros, while nullopt demands no path.
    std::optional<QByteArray> pathStart = std::nullopt;
};

void PrintTo(const RowCase &c, std::ostream *out) { *out << c.name; }

class EntryRowTest : public ::testing::TestWithParam<RowCase> {};

// The key of the connected radio as rowFor gets it; the own_key case spells the same 32 bytes as
// hex text.
const QByteArray kOwnKey = QByteArray(32, '\x5A');

// Calls rowFor directly, without a file or database. A skip shows as an empty result, and an entry
// that is kept must carry exactly the expected latitude, length byte and path.
TEST_P(EntryRowTest, AnEntryStoresItsRowOrIsSkipped) {
    const RowCase &c = GetParam();
    companion_config::DiscoveredContact input = entry();
    c.change(input);
    const auto row = DiscoveredContactsImport::rowFor(input, kOwnKey, 1234);
    // Fatal, because the lines below read through row and the expected values only mean something
    // when both sides agree on the skip.
    ASSERT_EQ(!row.has_value(), c.skipped);
    if (!row) return;
    EXPECT_EQ(row->advLat.value(), c.latitude);
    EXPECT_EQ(row->advertPathLen.value(), c.pathLen);
    if (c.pathStart) {
        ASSERT_TRUE(row->advertPath.value().has_value());
        EXPECT_EQ(row->advertPath.value()->size(), 64);
        EXPECT_TRUE(row->advertPath.value()->startsWith(*c.pathStart));
        // The field has a fixed width, so what follows the hops has to be zeros: for two 2-byte
        // hops, 4 path bytes and 60 zeros.
        EXPECT_EQ(row->advertPath.value()->mid(c.pathStart->size()), QByteArray(64 - c.pathStart->size(), '\0'));
    } else {
        EXPECT_FALSE(row->advertPath.value().has_value());
    }
    // The outgoing path is separate from the advert's path. An import leaves it empty with length
    // 0, whatever advertPathList held.
    EXPECT_EQ(row->outPathLen.value(), 0);
    EXPECT_TRUE(row->outPath.value().isEmpty());
}

using Entry = companion_config::DiscoveredContact;
// The length byte holds the hop size minus one in its top two bits and the hop count in the low
// six: two 2-byte hops give 0x40 + 2 = 0x42, two 4-byte hops 0xC0 + 2 = 0xC2. So 5-byte hops and
// 64 hops cannot be written, and 22 hops of 3 bytes need 66 of the 64 bytes. Such paths, and those
// with mixed sizes or an empty part, still store the row but without a path. A hop that is not hex
// skips the whole entry, as do a missing required field, the radio's own key and values out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryRowTest,
    ::testing::Values(
        RowCase{"plain", [](Entry &) {}, false},
        RowCase{"rounded", [](Entry &e) { e.latitude = QStringLiteral("-4.04555"); }, false, -4045550},
        RowCase{"no_latitude", [](Entry &e) { e.latitude.reset(); }, false, 0},
        RowCase{"empty_path", [](Entry &e) { e.advertPathList = QString(); }, false, -41286500, 0, QByteArray()},
        RowCase{"two_byte_path", [](Entry &e) { e.advertPathList = QStringLiteral("a1b2,C3D4"); }, false, -41286500,
                0x42, QByteArray::fromHex("a1b2c3d4")},
        RowCase{"mixed_sizes", [](Entry &e) { e.advertPathList = QStringLiteral("aa,bbcc"); }, false},
        RowCase{"empty_part", [](Entry &e) { e.advertPathList = QStringLiteral("aa,,bb"); }, false},
        RowCase{"five_byte_hops", [](Entry &e) { e.advertPathList = QStringLiteral("0102030405"); }, false},
        RowCase{"four_byte_hops", [](Entry &e) { e.advertPathList = QStringLiteral("01020304,05060708"); }, false,
                -41286500, 0xC2, QByteArray::fromHex("0102030405060708")},
        RowCase{"sixty_four_hops",
                [](Entry &e) { e.advertPathList = QStringList(64, QStringLiteral("ab")).join(QLatin1Char(',')); },
                false},
        RowCase{"sixty_three_hops",
                [](Entry &e) { e.advertPathList = QStringList(63, QStringLiteral("ab")).join(QLatin1Char(',')); },
                false, -41286500, 63, QByteArray(63, '\xAB')},
        RowCase{"three_byte_hops_beyond_the_field",
                [](Entry &e) { e.advertPathList = QStringList(22, QStringLiteral("abcdef")).join(QLatin1Char(',')); },
                false},
        RowCase{"non_hex_hop", [](Entry &e) { e.advertPathList = QStringLiteral("aa,zz"); }, true},
        RowCase{"no_flags", [](Entry &e) { e.flags.reset(); }, true},
        RowCase{"no_name", [](Entry &e) { e.name.reset(); }, true},
        RowCase{"no_last_advert", [](Entry &e) { e.lastAdvert.reset(); }, true},
        RowCase{"own_key", [](Entry &e) { e.publicKey = QStringLiteral("5A").repeated(32); }, true},
        RowCase{"key_of_31_bytes", [](Entry &e) { e.publicKey = QString(62, QLatin1Char('a')); }, true},
        RowCase{"key_not_hex", [](Entry &e) { e.publicKey = QString(63, QLatin1Char('a')) + QLatin1Char('g'); }, true},
        RowCase{"latitude_beyond_the_field", [](Entry &e) { e.latitude = QStringLiteral("1e300"); }, true},
        RowCase{"latitude_not_a_number", [](Entry &e) { e.latitude = QStringLiteral("north"); }, true},
        RowCase{"latitude_nan", [](Entry &e) { e.latitude = QStringLiteral("nan"); }, true},
        RowCase{"type_300", [](Entry &e) { e.type = 300; }, true},
        RowCase{"negative_flags", [](Entry &e) { e.flags = -1; }, true}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

// The first half shows that the third argument of rowFor stands in for a missing last_modified.
// The second half sends positions through export, JSON parsing and import.
TEST(EntryRow, MissingLastModifiedIsNowAndRoundTripOfPositionsIsExact) {
    Entry input = entry();
    input.lastModified.reset();
    // With nullopt there is no own key to compare with, so no entry is skipped for that reason.
    const auto row = DiscoveredContactsImport::rowFor(input, std::nullopt, 1234);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lastMod.value(), 1234);
    // Every micro-degree the export writes reads back unchanged.
    for (const int64_t micro : {int64_t(-4045550), int64_t(-4045551), int64_t(1), int64_t(-1), int64_t(179999999),
                                int64_t(-90000000), int64_t(123456789)}) {
        // The values include neighbours one micro-degree apart and both signs of the smallest
        // step, so a conversion that cuts off instead of rounding would show up as a difference of
        // one.
        DiscoveredContact node;
        node.publicKey = QByteArray(32, '\x01');
        node.advName = QStringLiteral("n");
        node.advLat = micro;
        const QByteArray document = RequestManager::discoveredContactsDocument({node});
        const auto parsed = CompanionConfig::fromJson(nlohmann::json::parse(document.toStdString()));
        const auto back = DiscoveredContactsImport::rowFor(parsed.discoveredContacts->first(), std::nullopt, 0);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->advLat.value(), micro);
    }
}
} // namespace

class DiscoverImportTest : public DiscoverTest {
protected:
    // The file object closes on return, which flushes the bytes, so the import that opens the path
    // next sees the full content.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Imports `bytes` answering the confirmation yes; the count it asked with goes to `asked`.
    std::optional<DiscoveredContactsImport::Outcome> import(const QByteArray &bytes, int *asked = nullptr) {
        const QString path = writeFile(QStringLiteral("import.json"), bytes);
        // The captures of a coroutine lambda live in the closure and not in the coroutine's frame,
        // so the closure is kept in a named local that outlasts the await below.
        DiscoveredContactsImport::Confirm confirm = [asked](int count) -> QCoro::Task<bool> {
            if (asked) *asked = count;
            co_return true;
        };
        // The own key is the one the fake radio reports. An exception inside the import comes out
        // of await, which the write failure test relies on.
        return await(DiscoveredContactsImport::importFile(path, QByteArray(32, '\x5A'), confirm));
    }
};

// Fixes the exported text byte by byte for three kinds of row: one with hops, one without a path
// and one with the length byte 0xFF. The name of the first holds quotes and a character beyond
// ASCII, so escaping and encoding are covered too.
TEST_F(DiscoverImportTest, TheExportOfAFixtureTableEqualsTheGoldenFile) {
    DiscoveredContact a;
    a.publicKey = QByteArray::fromHex("a1b2c3d4") + QByteArray(28, '\x0F');
    a.type = 2;
    a.flags = 1;
    a.advName = QStringLiteral("Hill \"Top\" ⛰");
    a.lastAdvert = 1700000000;
    a.advLat = -41286500;
    a.advLon = 174776200;
    a.lastMod = 1700000100;
    a.advertPath = QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0');
    // Two hops of two bytes, so only a1b2 and c3d4 of the 64 bytes are path; the zeros after them
    // are filler.
    a.advertPathLen = 0x42;
    DiscoveredContact b;
    b.publicKey = QByteArray(32, '\x22');
    b.type = 1;
    b.advName = QStringLiteral("Walker");
    b.lastAdvert = 1690000000;
    b.lastMod = 1690000001;
    // Shares type and times with b, so the two entries differ only in key, name and path.
    DiscoveredContact c = b;
    c.publicKey = QByteArray(32, '\x33');
    c.advName = QStringLiteral("Flood");
    c.advertPath = QByteArray(64, '\0');
    c.advertPathLen = 0xFF;
    // The macro has to expand to a string literal, since QStringLiteral takes nothing else.
    QFile golden(QStringLiteral(TRELLUNE_DISCOVER_GOLDEN));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Only the golden text is trimmed. A final newline in that file does no harm, but extra white
    // space in the export fails the test.
    EXPECT_EQ(QString::fromUtf8(RequestManager::discoveredContactsDocument({a, b, c})),
              QString::fromUtf8(golden.readAll()).trimmed());
}

// Three entries cover an overwrite, a skip and a new row. The first has the key of the stored row
// in upper case, which must still find that row; the second lacks flags; the third has an empty
// path list.
TEST_F(DiscoverImportTest, ImportStoresEntriesInOrderSkipsBadOnesAndOverwritesARow) {
    addNode(QByteArray(32, '\xAA'), QStringLiteral("Old"), 2, 5, QByteArray(64, '\x01'), 1);
    // No real count is negative, so -1 left over would mean that the confirmation was never asked.
    int asked = -1;
    const QByteArray file = R"({"discovered_contacts": [
        {"type": 2, "name": "Hill", "public_key": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
         "flags": 0, "latitude": "-4.04555", "longitude": "1.0", "last_advert": 7.9, "last_modified": 8,
         "advert_path_list": null},
        {"type": 1, "name": "NoFlags", "public_key": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         "last_advert": 1},
        {"type": 1, "name": "Direct", "public_key": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
         "flags": 0, "last_advert": 1, "advert_path_list": ""}]})";
    const auto outcome = import(file, &asked);
    ASSERT_TRUE(outcome);
    // The question counts the entries in the file, including the one that is skipped later.
    EXPECT_EQ(asked, 3);
    // Skips are reported as zero-based positions in the file, so 1 is the entry named NoFlags.
    EXPECT_EQ(outcome->skipped, QList<int>({1}));
    ASSERT_EQ(outcome->stored.size(), 2);
    const QList<DiscoveredContact> rows = storedNodes();
    // An overwritten row is reported as the row it is now.
    EXPECT_EQ(outcome->stored[0], rows[0]);
    EXPECT_EQ(outcome->stored[1], rows[1]);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].advName, QStringLiteral("Hill"));
    EXPECT_EQ(rows[0].advLat, -4045550);
    // A fractional time is cut off, not rounded: 7.9 becomes 7.
    EXPECT_EQ(rows[0].lastAdvert, 7);
    EXPECT_EQ(rows[0].lastMod, 8);
    // The earlier path is overwritten with none.
    EXPECT_FALSE(rows[0].advertPath.has_value());
    EXPECT_FALSE(rows[0].advertPathLen.has_value());
    // An empty path list means a direct path, stored as 64 zeros with length 0. A null list, as in
    // the first entry, means no path at all.
    EXPECT_EQ(rows[1].advertPath, QByteArray(64, '\0'));
    EXPECT_EQ(rows[1].advertPathLen, 0);
    // The third entry has no last_modified, so it gets the fixture's clock in seconds.
    EXPECT_EQ(rows[1].lastMod, now / 1000);
}

TEST_F(DiscoverImportTest, ExportedRowsImportBackWithTheirPath) {
    // The stored path is 12 bytes, but 0x42 uses only the first four. The eight bytes of 0x07
    // behind them show whether the export stops at the length byte.
    addNode(key('\x01'), QStringLiteral("Two"), 2, 50, QByteArray::fromHex("a1b2c3d4") + QByteArray(8, '\x07'), 0x42,
            -1, 2);
    const QByteArray document = RequestManager::discoveredContactsDocument(storedNodes());
    // With the table emptied, the row found below can only come from the file.
    await(database->deleteAllDiscoveredContacts());
    ASSERT_TRUE(import(document));
    const QList<DiscoveredContact> rows = storedNodes();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].advertPathLen, 0x42);
    // The hops come back padded to 64 bytes, so the 0x07 bytes did not travel through the file.
    EXPECT_EQ(rows[0].advertPath, QByteArray::fromHex("a1b2c3d4") + QByteArray(60, '\0'));
    EXPECT_EQ(rows[0].advLat, -1);
    EXPECT_EQ(rows[0].advLon, 2);
}

// The failing entry comes second, so the first has been accepted by the time of the error. Without
// one transaction around both, that first row would stay behind.
TEST_F(DiscoverImportTest, AWriteFailureRollsTheWholeImportBack) {
    addNode(key('\x07'), QStringLiteral("Kept"), 1, 5);
    // Makes SQLite itself refuse the insert of one name, so the error arises in the middle of the
    // write and not while the file is parsed.
    await(DatabaseTestSeam::customStatement(
        *database, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON discovered_contacts WHEN NEW.adv_name = "
                                  "'boom' BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
    const QList<DiscoveredContact> before = storedNodes();
    const QByteArray file = R"({"discovered_contacts": [
        {"type": 1, "name": "first", "public_key": "0101010101010101010101010101010101010101010101010101010101010101",
         "flags": 0, "last_advert": 1},
        {"type": 1, "name": "boom", "public_key": "0202020202020202020202020202020202020202020202020202020202020202",
         "flags": 0, "last_advert": 1}]})";
    EXPECT_THROW(import(file), std::exception);
    EXPECT_EQ(storedNodes(), before);
}

// Runs the import through the presenter, from picking a file to the closing message bar. Files
// that cannot be parsed must fail before the question; files that can be parsed are asked about
// and succeed, even when nothing ends up stored.
TEST_F(DiscoverImportTest, TheMenuEntryTellsTheOutcome) {
    struct FileCase {
        const char *name;
        QByteArray bytes;
        // Empty when the import has to fail before it asks anything.
        std::optional<QString> confirmTitle;
        QString message;
        DialogPresenter::MessageBarKind kind;
    };
    const QByteArray deep = QByteArray(80, '[') + QByteArray(80, ']');
    // A missing node list counts as 0 nodes and is no error. The entry with only a type counts as
    // 1 in the question and is then skipped, yet the import still reports success. A latitude
    // given as a number instead of text fails the whole file.
    const std::vector<FileCase> cases{
        {"full_configuration_without_nodes", R"({"name": "Radio", "contacts": []})", QStringLiteral("Import 0 Nodes"),
         QStringLiteral("Discovered Contacts Imported!"), DialogPresenter::MessageBarKind::Success},
        {"one_node", R"({"discovered_contacts": [{"type": 1}]})", QStringLiteral("Import 1 Node"),
         QStringLiteral("Discovered Contacts Imported!"), DialogPresenter::MessageBarKind::Success},
        {"number_latitude", R"({"discovered_contacts": [{"type": 1, "latitude": 1.5}]})", std::nullopt, QString(),
         DialogPresenter::MessageBarKind::Error},
        {"not_json", "{", std::nullopt, QString(), DialogPresenter::MessageBarKind::Error},
        {"top_level_list", "[]", std::nullopt, QString(), DialogPresenter::MessageBarKind::Error},
        {"nested_too_deep", deep, std::nullopt, QString(), DialogPresenter::MessageBarKind::Error},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The presenter is shared by all cases, so its records are cleared and its answers set
        // anew; otherwise one case would be judged by the dialogs of another.
        presenter.messageBars.clear();
        presenter.confirmations.clear();
        presenter.openFileAnswers = {writeFile(QString::fromLatin1(c.name) + QStringLiteral(".json"), c.bytes)};
        presenter.confirmAnswers = {true};
        await(DiscoveredContactsImport::importWithDialogs());
        if (c.confirmTitle) {
            ASSERT_EQ(presenter.confirmations.size(), 1u);
            EXPECT_EQ(presenter.confirmations[0].title, *c.confirmTitle);
            EXPECT_EQ(presenter.confirmations[0].message,
                      QStringLiteral("Are you sure you want to import these nodes?"));
        } else {
            EXPECT_TRUE(presenter.confirmations.empty());
        }
        ASSERT_EQ(presenter.messageBars.size(), 1u);
        EXPECT_EQ(presenter.messageBars[0].kind, c.kind);
        if (c.kind == DialogPresenter::MessageBarKind::Success)
            EXPECT_EQ(presenter.messageBars[0].message, c.message);
        else
            EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to Import"));
        // Holds for the successful cases too, since none of these files contains an entry complete
        // enough to store.
        EXPECT_TRUE(storedNodes().isEmpty());
    }
}

TEST_F(DiscoverImportTest, ADeclinedOrCancelledImportStoresNothingAndSaysNothing) {
    const QString path = writeFile(QStringLiteral("one.json"), R"({"discovered_contacts": [
        {"type": 1, "name": "n", "public_key": "0101010101010101010101010101010101010101010101010101010101010101",
         "flags": 0, "last_advert": 1}]})");
    // The answers serve two runs in turn: the first picks the file and declines the question, the
    // second closes the file picker without a choice.
    presenter.openFileAnswers = {path, std::nullopt};
    presenter.confirmAnswers = {false};
    await(DiscoveredContactsImport::importWithDialogs());
    await(DiscoveredContactsImport::importWithDialogs());
    // One confirmation for two runs: the cancelled picker ends its run before any question.
    EXPECT_EQ(presenter.confirmations.size(), 1u);
    EXPECT_TRUE(presenter.messageBars.empty());
    EXPECT_TRUE(storedNodes().isEmpty());
}

// The file is valid and lists no nodes, so the failure comes from the missing database and not
// from the content.
TEST_F(DiscoverImportTest, WithoutAnOpenDatabaseTheImportFails) {
    const QString path = writeFile(QStringLiteral("one.json"), R"({"discovered_contacts": []})");
    // The test's own pointer has to go first, or it would keep the database alive past the
    // manager's reset.
    database.reset();
    await(DatabaseManager::resetForTesting());
    presenter.openFileAnswers = {path};
    presenter.confirmAnswers = {true};
    await(DiscoveredContactsImport::importWithDialogs());
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].title, QStringLiteral("Failed to Import"));
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("Device is not connected"));
}
