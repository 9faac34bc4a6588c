#include "ui/icon_font.h"

#include "utils/app_logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QQmlEngine>

IconFont::IconFont(QString family, QString brandFamily)
    : _family(std::move(family)), _brandFamily(std::move(brandFamily)) {}

IconFont *IconFont::instance() {
    static IconFont *const font = new IconFont(loadFamily(QString::fromLatin1(installedPath)),
                                               loadFamily(QString::fromLatin1(brandInstalledPath)));
    return font;
}

IconFont *IconFont::create(QQmlEngine *, QJSEngine *) {
    IconFont *font = instance();
    QQmlEngine::setObjectOwnership(font, QQmlEngine::CppOwnership);
    return font;
}

QString IconFont::loadFamily(const QString &path) {
    if (!QFile::exists(path)) {
        AppLogger::logDebug(QStringLiteral("icon font missing: ") + path);
        return {};
    }
    // The system may hold other copies of the same family (the icon font's
    // compressed web formats, which every thread that draws them has to
    // unpack). Of copies alike, the one registered last is drawn: the system's
    // fonts are read first, so that this file comes after them.
    QFontDatabase::families();
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        AppLogger::logDebug(QStringLiteral("icon font unreadable: ") + path);
        return {};
    }
    return families.constFirst();
}
