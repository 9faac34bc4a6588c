#include "widgets/list_item_presentation.h"

ListItemPresentation::ListItemPresentation(QObject *parent) : QObject(parent) {}

QString ListItemPresentation::filterPillCountText(int count) {
    if (count <= 0) return {};
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}
