/*
 * Checks the process-wide string catalogue behind R: its English default, the signal on a switch
 * and the handling of null. The first expectations need a process in which no other catalogue has
 * been set.
 */
#include "generated/i18n/lookup_app_localizations.h"
#include "r.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
std::unique_ptr<AppLocalizations> catalogue(const char *locale) {
    return lookupAppLocalizations(AppLocale::fromString(QString::fromLatin1(locale)));
}
} // namespace

TEST(R, StringsIsEnglishUntilSetAndFollowsEverySwitch) {
    EXPECT_EQ(R::strings().localeName(), u"en");
    EXPECT_EQ(R::strings().x_khz(125), u"125.0 kHz");

    QSignalSpy changes(R::instance(), &R::stringsChanged);
    const AppLocalizations &english = R::strings();
    R::setStrings(catalogue("pt_PT"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(R::strings().localeName(), u"pt_PT");
    // A reference taken before the switch still answers.
    EXPECT_EQ(english.localeName(), u"en");
    EXPECT_EQ(english.copy_coordinates(), u"Copy Coordinates");

    // Null is ignored: the signal count stays at one.
    R::setStrings(nullptr);
    EXPECT_EQ(changes.size(), 1);
    // Leaves English in place for whatever runs next.
    R::setStrings(catalogue("en"));
    EXPECT_EQ(R::strings().localeName(), u"en");
}
