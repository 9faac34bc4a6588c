// The received-packet log: a packet's row (title and lines by payload type),
// the JSON of the log, the list model that follows the logger by inserts and
// removals, and the screen's state.
#include "tools_fixture.h"

#include "database/rows/channel.h"
#include "screens/tools/rx_log_row.h"
#include "screens/tools/rx_log_screen_state.h"
#include "trellune/rx_memory_logger.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using testing_support::runUntil;

namespace {

// Follows a packet from raw bytes to what the user sees: hex becomes a push and a parsed packet,
// the logger keeps both, and rows, JSON, list model and screen state are built from the logged
// entries. `RxMemoryLogger` is static and shared by the tests of a process, so a test that uses it
// clears it first. The model does not watch the logger by itself; it is handed the entries and the
// running count, whereas the screen state picks up new packets on its own.
RxLogEntry entry(const char *hex, double snr = 5.0, qint64 ms = 1'760'000'000'250) {
    const QByteArray raw = QByteArray::fromHex(hex);
    // The raw bytes are stored beside the parsed packet because the size line and the JSON are
    // checked against them.
    return RxLogEntry{QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(), LogRxDataPush{snr, raw},
                      Packet::fromBytes(raw)};
}

struct RowCase {
    const char *name;
    const char *hex;
    const char *title;
    QStringList lines; // after the reception line
};

TEST(RxLogRows, LinesByRouteAndPayloadType) {
    // Numbers in the packets are read low byte first: the trace's 78563412 is 0x12345678, shown as
    // 305419896, and efbeadde is 0xDEADBEEF, shown as 3735928559. In the text message 33 comes
    // before 44, so the destination precedes the sender. Where no hop list follows, the expected
    // path line ends in a space.
    const RowCase cases[] = {
        {"flood text message with hops",
         "0902a1b233440000",
         "FLOOD TEXT_MESSAGE",
         {QStringLiteral("Path: 2 hops [a1,b2]"), QStringLiteral("Path Hashes: 1-byte per hop"),
          QStringLiteral("From: <44> To: <33>")}},
        {"direct trace: path bytes are no hops",
         "26021020785634120000000000",
         "DIRECT TRACE",
         {QStringLiteral("Path: 2 hops "), QStringLiteral("Path Hashes: 1-byte per hop"),
          QStringLiteral("Tag: 305419896")}},
        {"transport flood ack, 2-byte hops",
         "0c3412cdab41a1b2efbeadde",
         "TRANSPORT_FLOOD ACK",
         {QStringLiteral("Path: 1 hop [a1b2]"), QStringLiteral("Path Hashes: 2-bytes per hop"),
          QStringLiteral("Transport Codes: [1234,abcd]"), QStringLiteral("Ack Code: 3735928559")}},
        {"transport direct, no payload record",
         "2f0000000000aa",
         "TRANSPORT_DIRECT CONTROL",
         {QStringLiteral("Path: 0 hops "), QStringLiteral("Path Hashes: 1-byte per hop"),
          QStringLiteral("Transport Codes: [0000,0000]")}},
        {"group text no channel opens",
         "1500aa0102030405",
         "FLOOD GROUP_TEXT",
         {QStringLiteral("Path: 0 hops "), QStringLiteral("Path Hashes: 1-byte per hop"),
          QStringLiteral("Channel Hash: aa")}},
        {"advert without app data",
         "1100"
         "2121212121212121212121212121212121212121212121212121212121212121"
         "00000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0"
         "000000000000000000",
         "FLOOD ADVERT",
         {QStringLiteral("Path: 0 hops "), QStringLiteral("Path Hashes: 1-byte per hop"),
          QStringLiteral("PubKey: <21212121...21212121>")}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        const RxLogEntry logged = entry(c.hex);
        // No channels are passed, so the group text can show just its channel hash.
        const RxLogRow row = RxLogRow::build(logged, {});
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        // The lines are indexed below, so a shorter list has to end the test here.
        ASSERT_GE(row.lines.size(), 2);
        // Only the end of the reception line is compared; the first case, for example, has 16 hex
        // digits and so 8 bytes.
        EXPECT_TRUE(row.lines[0].endsWith(QStringLiteral(" • Size: %1 bytes").arg(QByteArray::fromHex(c.hex).size())))
            << row.lines[0].toStdString();
        EXPECT_TRUE(row.lines[1].startsWith(QStringLiteral("Hash: "))) << row.lines[1].toStdString();
        // Position 6 is the first character after "Hash: "; the hash must be in upper case,
        // whatever its value.
        EXPECT_EQ(row.lines[1].mid(6), row.lines[1].mid(6).toUpper());
        EXPECT_EQ(row.lines.mid(2), c.lines);
    }
}

TEST(RxLogRows, TheLogAsJsonKeepsMillisecondsAndQuarterDecibels) {
    EXPECT_EQ(RxLogRow::formatLogs({}), QStringLiteral("[]"));
    // 5.0 must keep its decimal and -5.25 its quarter; 1760000000250 would lose its last three
    // digits if times were cut to seconds. The text is compared as a whole, so indentation and the
    // lack of a final line break count too.
    const QString text = RxLogRow::formatLogs({entry("0902a1b233440000", 5.0), entry("1500aa01", -5.25, 42)});
    EXPECT_EQ(text, QStringLiteral(R"([
  {
    "timestamp": 1760000000250,
    "snr": 5.0,
    "packet": "0902a1b233440000"
  },
  {
    "timestamp": 42,
    "snr": -5.25,
    "packet": "1500aa01"
  }
])"));
}

void log(const char *hex) {
    const QByteArray raw = QByteArray::fromHex(hex);
    RxMemoryLogger::log(LogRxDataPush{2.5, raw}, Packet::fromBytes(raw));
}

TEST(RxLogModel, FollowsTheLoggerByInsertsAtTheEndAndRemovalsFromTheTop) {
    RxMemoryLogger::clear();
    RxLogListModel model;
    // In fatal mode the tester aborts the run when the model's signals and row counts disagree, so
    // it is attached before the first entries arrive.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    // Once the log is full its length stays the same while packets come and go, so the length
    // alone cannot show how many are new; the running count goes along for that.
    const auto follow = [&] { model.setEntries(RxMemoryLogger::memoryLogs(), RxMemoryLogger::loggedCount()); };
    for (int i = 0; i < RxMemoryLogger::maxEntries; ++i)
        log("0902a1b233440000");
    follow();
    EXPECT_EQ(model.rowCount(), RxMemoryLogger::maxEntries);
    EXPECT_EQ(model.builtRowCount(), 0) << "rows are built when first asked for";
    EXPECT_EQ(model.data(model.index(0), RxLogListModel::TitleRole).toString(), QStringLiteral("FLOOD TEXT_MESSAGE"));
    EXPECT_EQ(model.builtRowCount(), 1);
    // Two packets beyond the limit push the two oldest out of the logger, among them the one whose
    // row was just built.
    log("26021020785634120000000000");
    log("26021020785634120000000000");
    // Only the inserts are cleared, so the single removal asserted below also shows that the first
    // fill removed nothing.
    inserts.clear();
    follow();
    EXPECT_EQ(model.rowCount(), RxMemoryLogger::maxEntries);
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0][1].toInt(), 0);
    EXPECT_EQ(removals[0][2].toInt(), 1);
    ASSERT_EQ(inserts.size(), 1);
    // The new rows start at `maxEntries - 2`, because the two old rows are removed before the
    // insert; the other way round they would start at `maxEntries`.
    EXPECT_EQ(inserts[0][1].toInt(), RxMemoryLogger::maxEntries - 2);
    EXPECT_EQ(model.data(model.index(RxMemoryLogger::maxEntries - 1), RxLogListModel::TitleRole).toString(),
              QStringLiteral("DIRECT TRACE"));
    EXPECT_EQ(model.builtRowCount(), 1) << "the row first built went with the top";
    RxMemoryLogger::clear();
    follow();
    EXPECT_EQ(model.rowCount(), 0);
    // Even emptying the log goes through row removals, without a model reset.
    EXPECT_EQ(resets.size(), 0);
}

TEST(RxLogModel, NewChannelsRebuildOnlyGroupTexts) {
    RxMemoryLogger::clear();
    log("0902a1b233440000");
    log("1500aa0102030405");
    RxLogListModel model;
    model.setEntries(RxMemoryLogger::memoryLogs(), RxMemoryLogger::loggedCount());
    // Both rows are built beforehand, so the count of 1 after `setChannels` shows that the group
    // text's built row was dropped and the text message's kept.
    model.data(model.index(0), RxLogListModel::LinesRole);
    model.data(model.index(1), RxLogListModel::LinesRole);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setChannels({});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(model.builtRowCount(), 1);
    RxMemoryLogger::clear();
}

class RxLogScreenTest : public ToolsTest {};

TEST_F(RxLogScreenTest, ShowsTheLogFollowsTheLinkAndClears) {
    RxMemoryLogger::clear();
    log("0902a1b233440000");
    RxLogScreenState state({});
    EXPECT_TRUE(state.connected());
    EXPECT_EQ(state.subtitle(), QStringLiteral("Showing 1 Packet"));
    log("0902a1b233440000");
    // There is no wait here: the state has to take in a logged packet before `log` returns.
    EXPECT_EQ(state.subtitle(), QStringLiteral("Showing 2 Packets"));
    connection->disconnect();
    ASSERT_TRUE(runUntil([&] { return !state.connected(); }));
    // The answer is queued before `clearLog` asks for it. The link is already down, so clearing
    // must not depend on it.
    presenter.confirmAnswers = {true};
    state.clearLog();
    ASSERT_TRUE(runUntil([&] { return state.entryCount() == 0; }));
    EXPECT_EQ(presenter.confirmations.back().title, QStringLiteral("Clear RX Log?"));
    EXPECT_EQ(RxLogScreenState({}).entryCount(), 0) << "a later visit starts empty";
}

TEST_F(RxLogScreenTest, SaveNamesTheFileByTheTime) {
    RxMemoryLogger::clear();
    log("0902a1b233440000");
    RxLogScreenState state({});
    const QString path = folder.filePath(QStringLiteral("log.json"));
    // The fake dialog returns this path whatever name it is offered, so the proposed name is
    // checked separately from the file that gets written.
    presenter.saveFileAnswers = {path};
    state.saveLog();
    // The message alone is not enough: the file is read next, so the state's work must have ended
    // too.
    ASSERT_TRUE(runUntil([&] { return !presenter.messageBars.empty() && state.isIdle(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Log Saved!"));
    ASSERT_EQ(presenter.saveFileNames.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^trellune_rxlog_\\d{8}_\\d{6}\\.json$"))
                    .match(presenter.saveFileNames[0])
                    .hasMatch())
        << presenter.saveFileNames[0].toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), RxLogRow::formatLogs(RxMemoryLogger::memoryLogs()));
    RxMemoryLogger::clear();
}

} // namespace
