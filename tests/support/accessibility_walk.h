#pragma once

#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace testing_support {

// One element a screen-reader user could not use: interactive, shown, and
// without an accessible name or out of the keyboard's reach.
struct AccessibilityProblem {
    QString element; // class and object name of the item, with its place in the tree
    QString problem; // "no name" or "not reachable by keyboard"
};

// Walks Qt's accessibility tree of the window (the tree a screen reader reads)
// and, beside it, the item tree for touch areas that the accessibility tree
// would hide. An element is interactive when its accessible role is one a user
// acts on (buttons, check boxes, fields, list rows, tabs, links, menu items) or
// when it is the item of an enabled tap handler or mouse area; an item marked
// Accessible.ignored is left out on purpose (a background that only takes the
// focus away, a modal barrier). Returns every interactive element that is
// visible and has no name, or that the keyboard cannot reach.
QList<AccessibilityProblem> findAccessibilityProblems(QQuickWindow *window);

// The accessible names of the visible interactive elements, in tree order.
QStringList accessibleNames(QQuickWindow *window);

// The name a screen reader reads for `item`; empty for none.
QString accessibleName(QQuickItem *item);

} // namespace testing_support
