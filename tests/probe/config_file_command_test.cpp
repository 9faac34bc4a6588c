/*
 * Checks the config-file command, which reads a configuration from a path and prints either the
 * document as it would be written again or the reason it was refused. The tests write small files
 * into a temporary folder, run the probe on them and compare its raw output, so member order and
 * escaping count too.
 */
#include "probe_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The file is closed when the function returns, which flushes its content before the caller starts
// the probe. If it cannot be opened the path comes back empty.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    return file.fileName();
}

TEST(ConfigFileCommand, PrintsTheDocumentAsItWouldBeWrittenAgain) {
    QTemporaryDir dir;
    // The input differs from the expected output on purpose: type 2.0 becomes 2, latitude moves
    // ahead of longitude, and the null radio_settings vanish. Within a contact, though, absent
    // members are written out as null.
    const QString path = writeFile(dir, QStringLiteral("config.json"), R"({
        "contacts": [{"name": "Hill", "type": 2.0, "out_path_list": "aa,bb"}],
        "name": "Base", "radio_settings": null,
        "position_settings": {"longitude": "174.5", "latitude": "-41.0"}})");
    const auto run = runProbe({QStringLiteral("config-file"), path});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.rawLines.size(), 1);
    EXPECT_EQ(run.rawLines[0],
              R"({"result":{"name":"Base","position_settings":{"latitude":"-41.0","longitude":"174.5"},)"
              R"("contacts":[{"type":2,"name":"Hill","custom_name":null,"public_key":null,"flags":null,)"
              R"("latitude":null,"longitude":null,"last_advert":null,"last_modified":null,)"
              R"("out_path_list":"aa,bb"}]}})");
}

TEST(ConfigFileCommand, PrintsWhyADocumentIsRefused) {
    QTemporaryDir dir;
    struct Case {
        QByteArray content;
        QByteArray output;
    };
    // The last case is well-formed JSON, 100 arrays one inside the other, and is refused for its
    // depth alone.
    const std::vector<Case> cases = {
        {R"({"position_settings": {"latitude": -41.0}})", R"({"error":"JSON member \"latitude\" is not a string"})"},
        {R"([1])", R"({"error":"CompanionConfig is not a JSON object"})"},
        {R"({"name": )", R"({"error":"The file is not valid JSON."})"},
        {QByteArray(100, '[') + QByteArray(100, ']'), R"({"error":"The file is nested too deeply."})"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto run =
            runProbe({QStringLiteral("config-file"), writeFile(dir, QString::number(i), cases[i].content)});
        EXPECT_EQ(run.exitCode, 0);
        // value(0) gives an empty array when nothing was printed, so the comparison fails without
        // indexing past the end. A refused document still exits with 0; only the missing path
        // argument below gives 2.
        EXPECT_EQ(run.rawLines.value(0), cases[i].output);
    }
    EXPECT_EQ(runProbe({QStringLiteral("config-file"), dir.filePath(QStringLiteral("missing"))}).rawLines.value(0),
              R"({"error":"The file cannot be read."})");
    EXPECT_EQ(runProbe({QStringLiteral("config-file")}).exitCode, 2);
}

} // namespace
