#include "support/accessibility_walk.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace testing_support {
namespace {

bool isInteractiveRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid: return true;
    default: return false;
    }
}

QString describe(QObject *object) {
    if (!object) return QStringLiteral("<none>");
    QStringList path;
    for (QObject *at = object; at; at = at->parent()) {
        QString part = QString::fromLatin1(at->metaObject()->className());
        if (!at->objectName().isEmpty()) part += QLatin1Char('#') + at->objectName();
        path.prepend(part);
        if (path.size() == 4) break;
    }
    return path.join(QStringLiteral(" > "));
}

bool ignoredOnPurpose(QObject *object) {
    // Only items carry the attached accessibility properties.
    if (!qobject_cast<QQuickItem *>(object)) return false;
    const QQmlProperty ignored(object, QStringLiteral("Accessible.ignored"), qmlContext(object));
    return ignored.isValid() && ignored.read().toBool();
}

bool reachableByKeyboard(QObject *object, QAccessible::Role role) {
    // List rows are reached with the arrow keys of their list; a page is
    // where the controls are, not one of them.
    if (role == QAccessible::ListItem || object->inherits("QQuickPage")) return true;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) return true;
    if (item->activeFocusOnTab()) return true;
    const QVariant policy = item->property("focusPolicy");
    return policy.isValid() && (policy.toInt() & Qt::TabFocus);
}

// The name a screen reader hears: the accessible name, else the one Qt's
// controls take on their own once a screen reader runs (a button's text, a
// field's placeholder, a page's title).
QString nameOf(QAccessibleInterface *iface) {
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (!name.isEmpty()) return name;
    QObject *object = iface->object();
    if (!object) return {};
    const char *implicitNames[] = {"text", "placeholderText", "title"};
    for (const char *property : implicitNames) {
        if (object->metaObject()->indexOfProperty(property) < 0) continue;
        const QString text = object->property(property).toString().trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

bool shown(QAccessibleInterface *iface) {
    if (iface->state().invisible) return false;
    auto *item = qobject_cast<QQuickItem *>(iface->object());
    return !item || item->isVisible();
}

struct Walk {
    QList<AccessibilityProblem> problems;
    QStringList names;

    void check(QAccessibleInterface *iface) {
        const QString name = nameOf(iface);
        if (name.isEmpty())
            problems.append({describe(iface->object()), QStringLiteral("no name")});
        else
            names.append(name);
        if (!reachableByKeyboard(iface->object(), iface->role()))
            problems.append({describe(iface->object()), QStringLiteral("not reachable by keyboard")});
    }

    void accessibleTree(QAccessibleInterface *iface, int depth) {
        if (!iface || depth > 200) return;
        if (!shown(iface)) return;
        if (isInteractiveRole(iface->role()) && !ignoredOnPurpose(iface->object())) check(iface);
        for (int i = 0; i < iface->childCount(); ++i)
            accessibleTree(iface->child(i), depth + 1);
    }

    // Touch areas without an accessible role of their own are invisible in
    // the accessibility tree: their item must carry one.
    void touchAreas(QQuickItem *item) {
        if (!item || !item->isVisible()) return;
        QQuickItem *owner = nullptr;
        const QByteArray className = item->metaObject()->className();
        // A mouse area's own "enabled" shadows the item's.
        if (className.startsWith("QQuickMouseArea") && item->isEnabled() && item->property("enabled").toBool() &&
            !ignoredOnPurpose(item))
            owner = item->parentItem();
        for (QObject *child : item->children()) {
            if (QByteArray(child->metaObject()->className()).startsWith("QQuickTapHandler") &&
                child->property("enabled").toBool())
                owner = item;
        }
        if (owner && !ignoredOnPurpose(owner)) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(owner);
            if (!iface || !isInteractiveRole(iface->role()))
                problems.append({describe(owner), QStringLiteral("touch area without an accessible role")});
        }
        for (QQuickItem *child : item->childItems())
            touchAreas(child);
    }
};

} // namespace

static Walk walk(QQuickWindow *window) {
    // Controls join the tree when a screen reader starts; tell those made
    // since the last walk that one has.
    QAccessible::setActive(true);
    QCoreApplication::processEvents();
    Walk result;
    result.accessibleTree(QAccessible::queryAccessibleInterface(window), 0);
    result.touchAreas(window->contentItem());
    return result;
}

QList<AccessibilityProblem> findAccessibilityProblems(QQuickWindow *window) { return walk(window).problems; }

QStringList accessibleNames(QQuickWindow *window) { return walk(window).names; }

QString accessibleName(QQuickItem *item) {
    QAccessible::setActive(true);
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace testing_support
