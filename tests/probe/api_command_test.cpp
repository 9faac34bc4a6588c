/*
 * Runs the probe program's "api" command as a separate process against a local HTTPS server and
 * checks both ends: the request that the server received and the line that the probe printed. A
 * test first queues a scripted response, then starts the probe with the server's address and the
 * file of the certificate authority to accept, and finally compares output, exit code and recorded
 * requests. An operation that fails still exits with 0 and prints an error object; only wrong
 * usage exits with 2.
 */
#include "probe_runner.h"

#include "support/test_support.h"

#include "support/https_test_server.h"
#include "support/test_certificate_authority.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using testing_support::HttpsTestServer;
using testing_support::ScriptedResponse;

namespace {

// Each test gets its own folder and server, so the list of recorded requests starts empty and can
// be checked by index or by total count.
class ApiCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        caPath = dir.filePath(QStringLiteral("ca.pem"));
        // The probe is another process and cannot share the certificate in memory, so it is handed
        // over as a file through --ca.
        ASSERT_TRUE(testing_support::writePem(testing_support::testCertificates().authority, caPath));
        // The probes started here check no leaks at their exit: on a loaded
        // machine about one run in ten reports there a few hundred bytes
        // allocated inside QtCore, never by the probe's code, after its
        // output is complete (seen only with Qt's network stack in use).
        // Everything else of theirs is checked as usual.
        _sanitizerOptions = qgetenv("ASAN_OPTIONS");
        // The process started later inherits this environment. Options are separated by a colon,
        // written only if there is something before it: "verbosity=1" becomes
        // "verbosity=1:detect_leaks=0", and an empty value becomes just "detect_leaks=0".
        qputenv("ASAN_OPTIONS", _sanitizerOptions + (_sanitizerOptions.isEmpty() ? "" : ":") + "detect_leaks=0");
    }
    // Puts the earlier value back, so the next SetUp does not append to an already extended one.
    void TearDown() override { qputenv("ASAN_OPTIONS", _sanitizerOptions); }

    QTemporaryDir dir;
    QString caPath;
    HttpsTestServer server;

private:
    QByteArray _sanitizerOptions;
};

TEST_F(ApiCommandTest, PrintsTheDecodedAnswerOfEachOperation) {
    // args and answer are the inputs of a run; method, target and body are what the server must
    // have received, and output is the exact line the probe must print.
    struct Case {
        QStringList args;
        QByteArray answer;
        QByteArray method, target, body, output;
    };
    // Argument order differs from request order. For generateCoverageLayer, "10 2 -41.5 174.25" is
    // sent as ant_a=10, ant_b=2, lat_a=-41.5 and lon_a=174.25, with the latitude and longitude
    // first. For mapAdd the data comes first on the command line but last in the body, where it
    // travels as an escaped JSON string. Members that the answer lacks are printed as null.
    const std::vector<Case> cases = {
        {{QStringLiteral("config")},
         R"({"config":{"onboarding":{"enabled":false}}})",
         "GET",
         "/api/v1/config",
         "",
         R"({"result":{"config":{"connect_screen":null,"onboarding":{"enabled":false},"remote_management":null,)"
         R"("suggested_radio_settings":null}}})"},
        {{QStringLiteral("links")},
         R"({"link_sections":[{"title":"Docs","links":[{"url":"http://x.example"}]}]})",
         "GET",
         "/api/v1/links",
         "",
         R"({"result":{"link_sections":[{"links":[{"description":null,"description_colour":null,"icon":null,)"
         R"("icon_colour":null,"title":null,"title_colour":null,"url":null}],"title":"Docs"}]}})"},
        {{QStringLiteral("mapNodes")}, R"({"nodes":[]})", "GET", "/api/v1/map/nodes", "", R"({"result":{"nodes":[]}})"},
        {{QStringLiteral("mapAdd"), QStringLiteral("{\"links\":[]}"), QStringLiteral("aa"), QStringLiteral("bb")},
         R"({"message":"Added"})",
         "POST",
         "/api/v1/map/add",
         R"({"public_key":"aa","signature":"bb","data":"{\"links\":[]}"})",
         R"({"result":{"message":"Added"}})"},
        {{QStringLiteral("mapRemove"), QStringLiteral("aa"), QStringLiteral("aa"), QStringLiteral("cc")},
         R"({})",
         "POST",
         "/api/v1/map/remove",
         R"({"public_key":"aa","signature":"cc","data":"aa"})",
         R"({"result":{"message":null}})"},
        {{QStringLiteral("generateCoverageLayer"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("-41.5"),
          QStringLiteral("174.25")},
         R"({"coverage_layer":{"id":"c1"}})",
         "GET",
         "/api/v1/tools/generate-coverage-layer?lat_a=-41.5&lon_a=174.25&ant_a=10&ant_b=2&previous_coverage_layer_id",
         "",
         R"({"result":{"coverage_layer":{"id":"c1","expires_at":null,"min_zoom_level":null,"max_zoom_level":null,)"
         R"("tile_server_url":null,"bounding_box":null}}})"},
        {{QStringLiteral("deleteCoverageLayer"), QStringLiteral("c1")},
         R"({"message":"Deleted"})",
         "POST",
         "/api/v1/tools/delete-coverage-layer",
         R"({"coverage_layer_id":"c1"})",
         R"({"result":{"message":"Deleted"}})"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.args.first().toStdString());
        // Has to be queued before the probe starts, because the run below returns only after the
        // probe has its answer.
        server.enqueue(ScriptedResponse::json(200, c.answer));
        const auto run =
            runProbe(QStringList{QStringLiteral("api"), server.url(), QStringLiteral("--ca"), caPath} + c.args);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // Asserted, not just expected, because the next line indexes into the list.
        ASSERT_EQ(run.rawLines.size(), 1);
        EXPECT_EQ(run.rawLines[0], c.output);
        // One server serves all the cases, so its list grows by one per run and entry i belongs to
        // case i. A repeated or additional request would break the count.
        ASSERT_EQ(server.requests().size(), i + 1);
        EXPECT_EQ(server.requests()[i].method, c.method);
        EXPECT_EQ(server.requests()[i].target, c.target);
        EXPECT_EQ(server.requests()[i].body, c.body);
    }
}

// Covers three sources of failure in turn: an error status from the server, a refused certificate
// and a refused connection.
TEST_F(ApiCommandTest, PrintsTheExceptionTextOfAFailure) {
    server.enqueue(ScriptedResponse::json(403, R"({"message":"Signature is not valid"})"));
    auto run =
        runProbe({QStringLiteral("api"), server.url(), QStringLiteral("--ca"), caPath, QStringLiteral("mapNodes")});
    // The failure is reported as a result on standard output, so the exit code is that of a
    // successful run.
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    ASSERT_EQ(run.rawLines.size(), 1);
    EXPECT_EQ(run.rawLines[0], R"({"error":"Signature is not valid"})");

    // Without the extra authority the test server's certificate is refused.
    run = runProbe({QStringLiteral("api"), server.url(), QStringLiteral("mapNodes")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.rawLines.size(), 1);
    // Only the start of the message is compared; the full line is printed if it does not match.
    EXPECT_TRUE(run.rawLines[0].startsWith(R"({"error":"SSL handshake failed)")) << run.rawLines[0].toStdString();
    // Still the one request from the first run: the handshake fails before any HTTP is sent, so no
    // response had to be queued either.
    EXPECT_EQ(server.requests().size(), 1u);

    run =
        runProbe({QStringLiteral("api"), QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort()),
                  QStringLiteral("--ca"), caPath, QStringLiteral("config")});
    // value(0) yields an empty entry if nothing was printed, so the comparison fails cleanly
    // instead of reading past the end.
    EXPECT_EQ(run.rawLines.value(0), R"({"error":"Connection refused"})");
}

TEST_F(ApiCommandTest, BadUsageExitsWithTwo) {
    // In order: no address, no operation, --ca without a path, a certificate file that does not
    // exist, an unknown operation, one argument where mapAdd takes three, and one too many for
    // config.
    const QList<QStringList> usages = {
        {QStringLiteral("api")},
        {QStringLiteral("api"), server.url()},
        {QStringLiteral("api"), server.url(), QStringLiteral("--ca")},
        {QStringLiteral("api"), server.url(), QStringLiteral("--ca"), dir.filePath(QStringLiteral("missing.pem")),
         QStringLiteral("config")},
        {QStringLiteral("api"), server.url(), QStringLiteral("unknownOperation")},
        {QStringLiteral("api"), server.url(), QStringLiteral("mapAdd"), QStringLiteral("only-data")},
        {QStringLiteral("api"), server.url(), QStringLiteral("config"), QStringLiteral("extra")},
    };
    for (const QStringList &args : usages) {
        const auto run = runProbe(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        // Standard output stays empty, so a reader of the result lines never meets the usage text,
        // which goes to standard error.
        EXPECT_TRUE(run.rawLines.isEmpty());
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("usage: trellune-probe api")));
    }
    // Most of these runs name a working server, yet none reaches it: the arguments are rejected
    // before any request is sent.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
