// The discover list's probe commands: the file's import and export over a
// database in a temporary folder, and the set-path screen's parse.
#include "probe_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Stands for 32 bytes in hex. Import and export in a test get this same key and the same folder,
// so that the second run reads what the first one stored.
const QString kKey = QString(64, QLatin1Char('d'));

// Returns the full path, or an empty string if the file can't be opened. The QFile goes out of
// scope on return, which flushes and closes it before the probe, another process, reads the
// content.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    return file.fileName();
}

// Four entries go in: a complete one with an upper-case key, one without flags, one whose key
// equals --own-key, and one whose path mixes hop sizes. The first and the last are stored.
TEST(DiscoverJsonCommand, ImportsPrintsEachEntryAndExportsWhatItStored) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("in.json"), R"({"discovered_contacts": [
        {"type": 2, "name": "Hill", "public_key": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
         "flags": 0, "latitude": "-4.04555", "longitude": "1.0", "last_advert": 7, "last_modified": 8,
         "advert_path_list": "a1b2,c3d4"},
        {"type": 1, "name": "NoFlags", "public_key": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         "last_advert": 1},
        {"type": 1, "name": "Me", "public_key": "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
         "flags": 0, "last_advert": 1},
        {"type": 1, "name": "Mixed", "public_key": "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
         "flags": 0, "last_advert": 2, "last_modified": 3, "advert_path_list": "aa,bbcc"}]})");
    const auto run = runProbe({QStringLiteral("discover-json"), QStringLiteral("import"), file,
                               QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey,
                               QStringLiteral("--own-key"), QString(64, QLatin1Char('c'))});
    EXPECT_EQ(run.exitCode, 0);
    // An ASSERT, because the lines are indexed below: the confirmation with the entry count, one
    // line per entry in file order, and the closing result.
    ASSERT_EQ(run.lines.size(), 6u) << run.standardError.toStdString();
    EXPECT_EQ(run.lines[0], nlohmann::json::parse(R"({"confirm": 4})"));
    const nlohmann::json &hill = run.lines[1]["stored"];
    // The file has degrees as text and the store has whole millionths: "-4.04555" becomes
    // -4045550.
    EXPECT_EQ(hill["advLat"], -4045550);
    // Two hops of two bytes: the size less one goes in the top two bits and the count below, so 1
    // * 64 + 2 = 0x42.
    EXPECT_EQ(hill["advertPathLen"], 0x42);
    // The zero byte after the four path bytes shows that the stored path is longer than its used
    // part, which is why the length byte is needed to read it.
    EXPECT_EQ(hill["advertPath"].get<std::string>().substr(0, 10), "a1b2c3d400");
    // The number is the entry's zero-based position in the file, not a count of skipped entries.
    EXPECT_EQ(run.lines[2], nlohmann::json::parse(R"({"skipped": 1})"));
    EXPECT_EQ(run.lines[3], nlohmann::json::parse(R"({"skipped": 2})"));
    // The length byte has room for one hop size, so "aa,bbcc" can't be expressed. The contact
    // itself is still stored, and exports a null path.
    EXPECT_FALSE(run.lines[4]["stored"].contains("advertPath")) << "mixed sizes store no path";
    EXPECT_EQ(run.lines[5], nlohmann::json::parse(R"({"result": null})"));

    const auto exported = runProbe({QStringLiteral("discover-json"), QStringLiteral("export"),
                                    QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    ASSERT_EQ(exported.rawLines.size(), 1);
    // Compared as raw bytes, since key order and number format are part of the file format. The
    // key comes back in lower case, and the coordinates that "Mixed" lacked come back as "0.0".
    EXPECT_EQ(
        exported.rawLines[0],
        R"({"discovered_contacts":[)"
        R"({"type":2,"name":"Hill","public_key":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",)"
        R"("flags":0,"latitude":"-4.04555","longitude":"1.0","last_advert":7,"last_modified":8,)"
        R"("advert_path_list":"a1b2,c3d4"},)"
        R"({"type":1,"name":"Mixed","public_key":"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",)"
        R"("flags":0,"latitude":"0.0","longitude":"0.0","last_advert":2,"last_modified":3,)"
        R"("advert_path_list":null}]})");
}

// A latitude given as a number instead of text ends the import with a single error line, before
// any confirmation. The export from the same folder then proves that no entry was stored.
TEST(DiscoverJsonCommand, AFileOfTheWrongKindFailsAndStoresNothing) {
    QTemporaryDir dir;
    const QString file =
        writeFile(dir, QStringLiteral("bad.json"), R"({"discovered_contacts": [{"type": 1, "latitude": 1.5}]})");
    const auto run = runProbe({QStringLiteral("discover-json"), QStringLiteral("import"), file,
                               QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    ASSERT_EQ(run.rawLines.size(), 1);
    EXPECT_EQ(run.rawLines[0], R"({"error":"JSON member \"latitude\" is not a string"})");
    const auto exported = runProbe({QStringLiteral("discover-json"), QStringLiteral("export"),
                                    QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--key"), kKey});
    EXPECT_EQ(exported.rawLines.value(0), R"({"discovered_contacts":[]})");
    EXPECT_EQ(runProbe({QStringLiteral("discover-json"), QStringLiteral("import")}).exitCode, 2);
}

TEST(ContactPathCommand, PrintsTheSaveOrTheRefusal) {
    struct Case {
        QString text;
        QString bytesPerHop;
        QByteArray output;
    };
    // Empty pieces are dropped, so "aa,,bb," has two hops. 66 is 64 + 2, two hops of two bytes;
    // 128 is size three with no hops, so the size survives an empty path. The count has six bits,
    // hence 63 hops at most and a refusal for 64. Refusals are ordinary output with exit code 0.
    const std::vector<Case> cases{
        {QStringLiteral("aa,,bb,"), QStringLiteral("1"), R"({"pathLen":2,"path":"aabb"})"},
        {QStringLiteral("a1b2,c3d4"), QStringLiteral("2"), R"({"pathLen":66,"path":"a1b2c3d4"})"},
        {QStringLiteral(""), QStringLiteral("3"), R"({"pathLen":128,"path":""})"},
        {QStringLiteral("aa,bbb"), QStringLiteral("1"),
         R"({"error":"Each path entry must be 1-byte (2 hex chars) separated by a comma."})"},
        {QStringList(64, QStringLiteral("ab")).join(QLatin1Char(',')), QStringLiteral("1"),
         R"({"error":"64 hops. Must be between 0 and 63."})"},
    };
    for (const Case &c : cases) {
        const auto run =
            runProbe({QStringLiteral("contact-path"), c.text, QStringLiteral("--bytes-per-hop"), c.bytesPerHop});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.rawLines.value(0), c.output) << c.text.toStdString();
    }
    // The hop size has no default: leaving out --bytes-per-hop is bad usage.
    EXPECT_EQ(runProbe({QStringLiteral("contact-path"), QStringLiteral("aa")}).exitCode, 2);
}
} // namespace
