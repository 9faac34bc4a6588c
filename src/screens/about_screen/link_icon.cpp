/*
 * Turns the icon name a link carries into the glyph to draw, using two fixed tables that are built
 * on first use and only read afterwards. The Material table is asked first, then the brand table.
 * Whatever neither can serve, an empty name included, comes out as the Material "link" glyph.
 */
#include "screens/about_screen/link_icon.h"

#include <QHash>

namespace {

// Material names for the link names; the installed font has no outlined
// set, so the "_outlined" names draw the filled glyph.
const QHash<QString, QString> &materialIcons() {
    // Names are not passed through to the font, so a new one needs an entry even when both sides
    // are equal.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("add"), QStringLiteral("add")},
        {QStringLiteral("dangerous"), QStringLiteral("dangerous")},
        {QStringLiteral("error"), QStringLiteral("error")},
        {QStringLiteral("discord"), QStringLiteral("discord")},
        {QStringLiteral("help"), QStringLiteral("help")},
        {QStringLiteral("help_outline"), QStringLiteral("help_outline")},
        {QStringLiteral("info"), QStringLiteral("info")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("paid_outlined"), QStringLiteral("paid")},
        {QStringLiteral("person"), QStringLiteral("person")},
        {QStringLiteral("phone_android"), QStringLiteral("phone_android")},
        {QStringLiteral("shopping_bag_outlined"), QStringLiteral("shopping_bag")},
        {QStringLiteral("shopping_cart_outlined"), QStringLiteral("shopping_cart")},
        {QStringLiteral("storefront"), QStringLiteral("storefront")},
        {QStringLiteral("update"), QStringLiteral("update")},
        {QStringLiteral("warning"), QStringLiteral("warning")},
    };
    return icons;
}

// Code points of the brand font (Fork Awesome 1.2.0); 0 for a brand it has
// no logo of.
const QHash<QString, char16_t> &brandIcons() {
    // One char16_t is enough for each logo: the code points lie between 0xf099 and 0xf2fe and need
    // no surrogate pair.
    static const QHash<QString, char16_t> icons = {
        {QStringLiteral("bitcoin"), 0xf15a},  {QStringLiteral("ethereum"), 0xf2f3},
        {QStringLiteral("facebook"), 0xf09a}, {QStringLiteral("facebook_messenger"), 0xf2fe},
        {QStringLiteral("github"), 0xf09b},   {QStringLiteral("instagram"), 0xf16d},
        {QStringLiteral("paypal"), 0xf1ed},   {QStringLiteral("reddit"), 0xf1a1},
        {QStringLiteral("twitter"), 0xf099},  {QStringLiteral("whatsapp"), 0xf232},
        {QStringLiteral("x_twitter"), 0},     {QStringLiteral("youtube"), 0xf167},
    };
    return icons;
}

} // namespace

LinkIcon LinkIcon::forName(const QString &name, bool brandFontAvailable) {
    const LinkIcon link{QStringLiteral("link"), false};
    // A Material hit returns before the brand font matters, so "discord" is drawn the same with or
    // without it.
    if (const auto material = materialIcons().constFind(name); material != materialIcons().cend())
        return {*material, false};
    const auto brand = brandIcons().constFind(name);
    // The end check has to come first, as a missing name has no value to read. "github" gives
    // U+F09B with brand set, while "x_twitter" is found with 0 and falls back.
    if (brand == brandIcons().cend() || *brand == 0 || !brandFontAvailable) return link;
    return {QString(QChar(*brand)), true};
}
