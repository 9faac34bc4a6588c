#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace testing_support {

// The items of the item tree under `root`, itself included, parents before
// their children. A view's rows and what a repeater builds have no object
// parent: findChild does not reach them, the item tree does. With
// `shownOnly`, a hidden item and everything under it are left out.
QList<QQuickItem *> itemsUnder(QQuickItem *root, bool shownOnly = false);

// The first item named `name` under `root` (itself included), or null.
QQuickItem *itemNamed(QQuickItem *root, const QString &name);

// The shown items named `name` under `root`.
QList<QQuickItem *> shownItemsNamed(QQuickItem *root, const QString &name);

// What the shown text items under `root` (itself included) show, in tree
// order, empty texts left out. An icon of the icon font shows its name.
QStringList shownTexts(QQuickItem *root);

} // namespace testing_support
