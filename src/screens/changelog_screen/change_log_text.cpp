/*
 * Drops whole lines by a case-sensitive search, leaving no blank line in place of a dropped one.
 */
#include "screens/changelog_screen/change_log_text.h"

#include <QStringList>

QString changeLogWithoutSecureLinks(const QString &text) {
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("https://"))) kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}
