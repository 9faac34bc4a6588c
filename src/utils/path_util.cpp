/*
 * Maps hop counts to fixed English texts; 3, having no case, gives "3 Hops".
 */
#include "utils/path_util.h"

QString PathUtil::formatHops(int count) {
    switch (count) {
    case 0: return QStringLiteral("Direct");
    case 1: return QStringLiteral("1 Hop");
    case -1:
    case 255: return QStringLiteral("Flood");
    default: return QString::number(count) + QStringLiteral(" Hops");
    }
}
