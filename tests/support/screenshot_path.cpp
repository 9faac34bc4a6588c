/*
 * Builds the path of a PNG below the build folder, creating the folders that are not there yet.
 */
#include "support/screenshot_path.h"

#include <QDir>

namespace testing_support {

QString screenshotPath(const QString &area, const QString &name) {
    const QString folder = QStringLiteral(TRELLUNE_BUILD_DIR "/screenshots/") + area;
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace testing_support
