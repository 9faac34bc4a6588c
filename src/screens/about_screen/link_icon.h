#pragma once

#include <QString>

// The icon a link of the About screen draws for the icon name it carries:
// a glyph of the Material font (by its name) or of the brand font (its code
// point). Only names of the table are drawn; any other name, and a brand
// whose glyph the brand font lacks or that is not installed, draws "link".
struct LinkIcon {
    QString glyph;
    bool brand = false;

    static LinkIcon forName(const QString &name, bool brandFontAvailable);

    bool operator==(const LinkIcon &) const = default;
};
