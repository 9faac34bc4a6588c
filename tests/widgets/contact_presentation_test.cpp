#include "ui/icon_font.h"
#include "widgets/contact_presentation.h"

#include <QFile>
#include <QFont>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ContactPresentation, ColoursAndIconsOfAvatars) {
    ContactPresentation presentation;
    const struct {
        int type;
        const char *name;
        QRgb colour;
        const char *initials;
        const char *icon;
    } cases[] = {
        {-1, "", 0xFF757575, "", "question_mark"}, {1, "", 0xFF757575, "", "person"},
        {1, "abc", 0xFF4F33CC, "a", "person"}, // hue 251     {2, "abc", 0xFF607E8C, "", "cell_tower"},
        {3, "Hub", 0xFF607E8C, "", "groups"},      {4, "Probe", 0xFF607E8C, "", "memory"},
        {1, "ada lovelace", 0, "al", "person"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        if (c.colour) {
            EXPECT_EQ(presentation.avatarColour(c.type, name).rgba(), c.colour) << c.name;
        }
        EXPECT_EQ(presentation.initials(c.type, name, true), QString::fromUtf8(c.initials)) << c.name;
        EXPECT_EQ(presentation.icon(c.type), QString::fromUtf8(c.icon)) << c.type;
    }
    EXPECT_EQ(presentation.initials(1, QStringLiteral("abc"), false), QString());
}

TEST(ContactPresentation, ShadesMoveTheLightnessAndStayInRange) {
    ContactPresentation presentation;
    const struct {
        QColor colour;
        double delta;
        double lightness;
    } cases[] = {
        {QColor::fromHslF(0.5f, 0.6f, 0.5f), 0.08, 0.58},
        {QColor::fromHslF(0.5f, 0.6f, 0.5f), -0.08, 0.42},
        {QColor::fromHslF(0.2f, 0.6f, 0.96f), 0.08, 1.0},
        {QColor::fromHslF(0.2f, 0.6f, 0.04f), -0.08, 0.0},
    };
    for (const auto &c : cases) {
        const QColor shaded = presentation.shade(c.colour, c.delta);
        EXPECT_NEAR(shaded.lightnessF(), c.lightness, 0.005) << c.colour.name().toStdString() << " " << c.delta;
        if (c.lightness > 0 && c.lightness < 1) {
            EXPECT_EQ(shaded.hslHue(), c.colour.hslHue());
            EXPECT_NEAR(shaded.hslSaturationF(), c.colour.hslSaturationF(), 0.01);
        }
    }
}

TEST(IconFont, LoadsTheInstalledFontAndNamesNoFamilyForAMissingOrBadFile) {
    ASSERT_TRUE(IconFont::instance()->isAvailable()) << "run scripts/setup.sh: the icon font is missing";
    EXPECT_EQ(IconFont::instance()->family(), QStringLiteral("Material Icons"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(IconFont::loadFamily(folder.filePath(QStringLiteral("missing.ttf"))), QString());
    QFile bad(folder.filePath(QStringLiteral("bad.ttf")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a font");
    bad.close();
    EXPECT_EQ(IconFont::loadFamily(bad.fileName()), QString());
}

// The system holds the same family in other files too (compressed web
// formats, slow to open); the family's name draws from the file loaded.
TEST(IconFont, ItsFamilyDrawsFromTheLoadedFile) {
    ASSERT_TRUE(IconFont::instance()->isAvailable()) << "run scripts/setup.sh: the icon font is missing";
    const QRawFont drawn = QRawFont::fromFont(QFont(IconFont::instance()->family()));
    ASSERT_TRUE(drawn.isValid());
    // The font engine keeps the file it reads mapped while it lives.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains(IconFont::installedPath));
    EXPECT_FALSE(mapped.contains("MaterialIcons-Regular.woff"));
}
