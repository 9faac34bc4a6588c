/*
 * Runs a real fetcher against a local HTTPS tile server and a temporary cache folder. A fetch goes
 * from a URL template and a tile id to a reply that ends with bytes, a status or an error, and the
 * server's request list shows whether the network or the disk cache answered. The tests also cover
 * the permissions of the cache folder, what failures write to the log, and how a reply ends when
 * it is aborted or when its fetcher is destroyed first.
 */
#include "map/tile_fetcher.h"

#include "support/log_capture.h"
#include "support/test_support.h"
#include "support/tile_test_server.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::await;
using testing_support::RecordedRequest;
using testing_support::ScriptedResponse;
using testing_support::TileTestServer;

namespace {
// Placed in the tile address by the failure test, which then searches the reply's error and the
// log lines for it.
const QString secretKey = QStringLiteral("5e8ee0b454819df4ae1873f93eb2ac2a");

class TileFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist before the fetcher is built, since the cache path lies inside it.
        ASSERT_TRUE(folder.isValid());
        fetcher = std::make_unique<TileFetcher>(folder.filePath(QStringLiteral("tiles")));
        // The server is reached over HTTPS with a test certificate, so its authority has to be
        // added before the first fetch.
        fetcher->addCaCertificates({testing_support::testCertificates().authority});
    }
    TileUrlTemplate streetTemplate() const {
        // The result of parse is dereferenced unchecked, so the text must be a valid template.
        // QString::arg fills %1 alone and leaves the {z}, {x} and {y} markers for the template.
        return *TileUrlTemplate::parse(QStringLiteral("https://%1/{z}/{x}/{y}.png").arg(server.hostSetting()));
    }
    std::unique_ptr<TileReply> fetch(const TileUrlTemplate &urlTemplate, WebMercator::TileId tile) {
        return await(fetcher->fetchTile(QStringLiteral("Open Street Map"), urlTemplate, tile));
    }

    // Members are destroyed in reverse order: the fetcher goes first, then the server, and the
    // folder last, while nothing uses it any more.
    QTemporaryDir folder;
    TileTestServer server;
    std::unique_ptr<TileFetcher> fetcher;
};
} // namespace

TEST_F(TileFetcherTest, FetchesWithTheUserAgentThenServesFromTheDiskCache) {
    auto first = fetch(streetTemplate(), {3, 4, 2});
    ASSERT_TRUE(first->succeeded()) << first->error.toStdString();
    EXPECT_EQ(first->status, 200);
    EXPECT_FALSE(first->fromCache);
    // The hex escape ends at the P, which is not a hex digit, so this compares the first four
    // bytes of the PNG signature.
    EXPECT_TRUE(first->bytes.startsWith("\x89PNG"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/3/4/2.png");
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "TrelluneTileMap (Trellune)");
    EXPECT_EQ(TileFetcher::userAgent(), QStringLiteral("TrelluneTileMap (Trellune)"));

    // A fresh answer comes from the disk cache, also for a new fetcher over the same folder.
    auto second = fetch(streetTemplate(), {3, 4, 2});
    EXPECT_TRUE(second->fromCache);
    EXPECT_EQ(second->bytes, first->bytes);
    TileFetcher another(folder.filePath(QStringLiteral("tiles")));
    another.addCaCertificates({testing_support::testCertificates().authority});
    auto third = await(another.fetchTile(QStringLiteral("Open Street Map"), streetTemplate(), {3, 4, 2}));
    EXPECT_TRUE(third->fromCache);
    EXPECT_EQ(third->status, 200);
    // The count still stands at the single request of the first fetch, so neither the second nor
    // the third reached the server.
    EXPECT_EQ(server.requests().size(), 1u);
}

// The cache keeps full tile addresses, which can carry an access key: its
// folder is the owner's only, made so or narrowed when found open to others,
// also inside a parent folder that does not exist yet.
TEST_F(TileFetcherTest, TheCacheFolderIsTheOwnersOnly) {
    // With this mask a plainly created folder would get mode 0755, so a fetcher that relied on the
    // default would fail the check below. The mask belongs to the whole process and is put back
    // after the loop.
    const mode_t oldMask = ::umask(022);
    const QString opened = folder.filePath(QStringLiteral("opened"));
    ASSERT_TRUE(QDir().mkdir(opened));
    ASSERT_EQ(::chmod(QFile::encodeName(opened).constData(), 0755), 0);
    // Both `cache` and `cache/of` are missing, so the fetcher has to create the parents too.
    const QString nested = folder.filePath(QStringLiteral("cache/of/tiles"));
    for (const QString &directory : {opened, nested}) {
        SCOPED_TRACE(directory.toStdString());
        TileFetcher owned(directory);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(directory).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // The mask drops the file type bits but keeps the set-id and sticky bits, so those must be
        // clear as well.
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }
    ::umask(oldMask);
    struct stat status {};
    // This folder was made in SetUp, under the mask the process started with.
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("tiles"))).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(TileFetcherTest, AnswersWithoutCacheHeadersAreAskedForAgain) {
    server.setHandler([](const RecordedRequest &) {
        ScriptedResponse response;
        response.headers = {{"Content-Type", "image/png"}, {"Cache-Control", "no-store"}};
        response.body = TileTestServer::tileImage({}, Qt::white);
        return response;
    });
    // Neither reply may come from the cache, and the two requests counted below confirm that the
    // second went out again.
    EXPECT_FALSE(fetch(streetTemplate(), {1, 0, 0})->fromCache);
    EXPECT_FALSE(fetch(streetTemplate(), {1, 0, 0})->fromCache);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(TileFetcherTest, FailuresLeaveTheTileEmptyAndNeverLogTheAddress) {
    const auto keyed = *TileUrlTemplate::parse(
        QStringLiteral("https://%1/services;key=%2/tiles/{z}/{x}/{y}.png").arg(server.hostSetting(), secretKey));
    LogCapture log;

    // Larger than the limit.
    server.setHandler([](const RecordedRequest &) {
        ScriptedResponse response;
        // One byte over the limit is the smallest body that must be refused.
        response.body = QByteArray(TileFetcher::maxTileBytes + 1, 'x');
        return response;
    });
    auto big = fetch(keyed, {4, 1, 1});
    EXPECT_FALSE(big->succeeded());
    EXPECT_TRUE(big->bytes.isEmpty());
    // Not found.
    server.setHandler([](const RecordedRequest &) { return ScriptedResponse::text(404, "missing"); });
    // Each failure uses another tile of zoom 4, so an earlier answer cannot stand in for a later
    // one and the log lines share the prefix "tile 4/".
    auto missing = fetch(keyed, {4, 2, 2});
    EXPECT_FALSE(missing->succeeded());
    EXPECT_EQ(missing->status, 404);
    // Nobody listening.
    const auto closed = *TileUrlTemplate::parse(QStringLiteral("https://127.0.0.1:%1/services;key=%2/{z}/{x}/{y}.png")
                                                    .arg(testing_support::closedPort())
                                                    .arg(secretKey));
    auto refused = fetch(closed, {4, 3, 3});
    EXPECT_FALSE(refused->succeeded());
    // No HTTP answer arrived, so the status stays 0, unlike the 404 above.
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.contains(secretKey));

    EXPECT_GE(log.countStartingWith(QStringLiteral("[TileFetcher] Open Street Map tile 4/")), 3);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(secretKey)) << line.toStdString();
}

TEST_F(TileFetcherTest, AnAbortedFetchNeverFinishes) {
    server.enqueue(ScriptedResponse::silence());
    // `fetch` hands over a plain pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<TileReply> reply(fetcher->fetch(QStringLiteral("Open Street Map"), streetTemplate(), {2, 1, 1}));
    QSignalSpy finished(reply.get(), &TileReply::finished);
    // Waiting until the server has seen the request makes sure that the abort hits a fetch already
    // under way.
    ASSERT_TRUE(testing_support::runUntil([&] { return server.requests().size() == 1; }));
    reply->abort();
    // A finished signal that was still queued would be delivered here and counted.
    testing_support::processEvents();
    EXPECT_EQ(finished.count(), 0);
}

// A fetcher that goes while a tile is on its way (the shared one replaced)
// ends the tile's reply as a failure instead of leaving it on a freed manager.
TEST_F(TileFetcherTest, AFetcherThatGoesEndsItsRunningReplies) {
    server.enqueue(ScriptedResponse::silence());
    std::unique_ptr<TileReply> reply(fetcher->fetch(QStringLiteral("Open Street Map"), streetTemplate(), {2, 1, 1}));
    QSignalSpy finished(reply.get(), &TileReply::finished);
    ASSERT_TRUE(testing_support::runUntil([&] { return server.requests().size() == 1; }));
    fetcher.reset();
    // No events are processed between the reset and this check, so the reply must finish inside
    // the fetcher's destruction.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(reply->error, QStringLiteral("Network error: OperationCanceledError"));
    EXPECT_TRUE(reply->bytes.isEmpty());
    // The reply goes after its manager without touching it.
    reply.reset();
    testing_support::processEvents();
}
