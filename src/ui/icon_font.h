#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The Material icon font every icon of the interface is drawn from, by the
// icon's name (the font turns the name into its glyph), and the brand font
// whose glyphs (by code point) stand for other services' logos. Loaded once
// from the installed font files; when a file is missing its family is empty:
// icons of the Material font then draw nothing in their place, and no brand
// glyph is asked for.
class IconFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString brandFamily READ brandFamily CONSTANT)
public:
    // Where Debian installs the fonts.
    static constexpr const char *installedPath =
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
    static constexpr const char *brandInstalledPath = "/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf";

    // Loads the installed font on first use.
    static IconFont *instance();
    static IconFont *create(QQmlEngine *, QJSEngine *);

    // Adds the font file at `path` to the application's fonts; an empty
    // family when it cannot be read.
    static QString loadFamily(const QString &path);

    bool isAvailable() const { return !_family.isEmpty(); }
    QString family() const { return _family; }
    // Empty when the brand font is missing.
    QString brandFamily() const { return _brandFamily; }

private:
    IconFont(QString family, QString brandFamily);

    QString _family;
    QString _brandFamily;
};
