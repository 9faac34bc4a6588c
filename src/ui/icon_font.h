#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The Material icon font every icon of the interface is drawn from, by the
// icon's name (the font turns the name into its glyph). Loaded once from the
// installed font file; when the file is missing the font is unavailable and
// icons draw nothing in their place.
class IconFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    // Where Debian installs the font.
    static constexpr const char *installedPath =
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

    // Loads the installed font on first use.
    static IconFont *instance();
    static IconFont *create(QQmlEngine *, QJSEngine *);

    // Adds the font file at `path` to the application's fonts; an empty
    // family when it cannot be read.
    static QString loadFamily(const QString &path);

    bool isAvailable() const { return !_family.isEmpty(); }
    QString family() const { return _family; }

private:
    explicit IconFont(QString family);

    QString _family;
};
