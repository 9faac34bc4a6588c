#pragma once

#include <QString>

namespace testing_support {

// Where a view test saves a screenshot: build/screenshots/<area>/<name>.png,
// with the folder made. Areas follow the test folders ("ui", "widgets",
// "screens/channels", "translations/fr").
QString screenshotPath(const QString &area, const QString &name);

} // namespace testing_support
