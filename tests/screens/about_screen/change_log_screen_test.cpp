/*
 * Checks how the changelog screen turns a Markdown file into styled text. Lines with a secure
 * address are filtered out first, and the rest becomes a text document whose character formats the
 * tests inspect block by block. The fixture writes the Markdown to a temporary folder and passes
 * its path to the screen.
 */
#include "screens/changelog_screen/change_log_screen_state.h"
#include "screens/changelog_screen/change_log_text.h"

#include <QFont>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

TEST(ChangeLogText, DropsOnlyTheLinesHoldingASecureAddress) {
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("## v1\nSee https://x.example/notes\nMore"), QStringLiteral("## v1\nMore")},
        {QStringLiteral("Plain http://x.example/ stays"), QStringLiteral("Plain http://x.example/ stays")},
        {QStringLiteral("https://only"), QStringLiteral("")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("HTTPS://upper stays"), QStringLiteral("HTTPS://upper stays")},
        {QStringLiteral("first\nlast https://x"), QStringLiteral("first")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(changeLogWithoutSecureLinks(c.text), c.shown) << c.text.toStdString();
}

class ChangeLogScreenTest : public ::testing::Test {
protected:
    // The file object closes on return, which flushes the text before a screen reads the path.
    QString write(const QByteArray &text) {
        const QString path = dir.filePath(QStringLiteral("CHANGELOG.md"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Returns the format of the first fragment in the first block with exactly this text, Markdown
    // marks removed. An unknown text must count as a failure, because the empty format returned
    // then would satisfy the checks for an absent property.
    static QTextCharFormat formatOf(const QTextDocument &document, const QString &text) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.text() == text) return block.begin().fragment().charFormat();
        }
        ADD_FAILURE() << "no block " << text.toStdString();
        return {};
    }

    QTemporaryDir dir;
};

// Second-level headings 18 pt bold, paragraphs 14 pt; the other headings and
// the list items keep the defaults.
TEST_F(ChangeLogScreenTest, StylesSecondLevelHeadingsAndParagraphs) {
    ChangeLogScreenState screen({}, write("# Title\n\n## v1.2\n\nFixed the *map*.\n\n- an item\n\n"
                                          "Secure https://x.example/ gone\n"));
    EXPECT_FALSE(screen.text().contains(QStringLiteral("https://")));
    // As drawn: a heading's own size step must not win over the size set.
    const QFont heading = formatOf(screen.document(), QStringLiteral("v1.2")).font();
    EXPECT_EQ(heading.pointSizeF(), 18);
    EXPECT_EQ(heading.weight(), QFont::Bold);
    // The emphasis splits this block, so the format is that of "Fixed the ".
    const QFont paragraph = formatOf(screen.document(), QStringLiteral("Fixed the map.")).font();
    EXPECT_EQ(paragraph.pointSizeF(), 14);
    EXPECT_NE(paragraph.weight(), QFont::Bold);
    // An absent property means that no size was set, whatever the default font is.
    EXPECT_FALSE(formatOf(screen.document(), QStringLiteral("Title")).hasProperty(QTextFormat::FontPointSize));
    EXPECT_FALSE(formatOf(screen.document(), QStringLiteral("an item")).hasProperty(QTextFormat::FontPointSize));
}

TEST_F(ChangeLogScreenTest, WithoutTheFileTheScreenStaysEmpty) {
    ChangeLogScreenState screen({}, dir.filePath(QStringLiteral("missing.md")));
    EXPECT_TRUE(screen.text().isEmpty());
    EXPECT_TRUE(screen.document().isEmpty());
}

TEST_F(ChangeLogScreenTest, TheShippedChangeLogIsRead) {
    // Without a path the screen picks its own file.
    ChangeLogScreenState screen({});
    EXPECT_TRUE(screen.text().contains(QStringLiteral("## v0.1.0")));
}

} // namespace
