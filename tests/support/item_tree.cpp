/*
 * Walks the visual tree of a Qt Quick scene so that tests can find items by object name and read
 * the texts on show. One depth-first walk, with a list used as a stack, feeds the other lookups,
 * which filter its result and so keep its order.
 */
#include "support/item_tree.h"

#include <QQuickItem>

#include <algorithm>

namespace testing_support {

QList<QQuickItem *> itemsUnder(QQuickItem *root, bool shownOnly) {
    QList<QQuickItem *> items;
    if (!root) return items;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *at = pending.takeLast();
        // Skipped before its children are pushed, so the whole branch under a hidden item drops
        // out.
        if (shownOnly && !at->isVisible()) continue;
        items.append(at);
        const QList<QQuickItem *> children = at->childItems();
        // Last pushed is taken first: the children come out in their order.
        std::for_each(children.rbegin(), children.rend(), [&](QQuickItem *child) { pending.append(child); });
    }
    return items;
}

QQuickItem *itemNamed(QQuickItem *root, const QString &name) {
    const QList<QQuickItem *> items = itemsUnder(root);
    const auto found =
        std::find_if(items.begin(), items.end(), [&](QQuickItem *at) { return at->objectName() == name; });
    return found == items.end() ? nullptr : *found;
}

QList<QQuickItem *> shownItemsNamed(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> named;
    for (QQuickItem *at : itemsUnder(root, true)) {
        if (at->objectName() == name) named.append(at);
    }
    return named;
}

QStringList shownTexts(QQuickItem *root) {
    // An icon (widgets/Icon.qml) draws its name with the icon font, when the font is there.
    const auto isIcon = [](const QQuickItem *item) {
        // The property "glyphWidth" marks an icon. The null check is for callers that pass a
        // parent, which a top item lacks.
        return item && item->metaObject()->indexOfProperty("glyphWidth") >= 0;
    };
    QStringList texts;
    for (QQuickItem *at : itemsUnder(root, true)) {
        // An icon gives its name once; the text item directly inside it is passed over, or its
        // glyph would be listed as well.
        QString text;
        if (isIcon(at)) {
            text = at->property("name").toString();
        } else if (at->inherits("QQuickText") && !isIcon(at->parentItem())) {
            text = at->property("text").toString();
        }
        if (!text.isEmpty()) texts.append(text);
    }
    return texts;
}

} // namespace testing_support
