#include "support/themed_view.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>

namespace testing_support {

namespace {
// WindowTheme's properties, each the Material value of the same name.
constexpr const char *kValues[] = {"theme", "primary", "accent", "background", "foreground"};
} // namespace

ThemedView::ThemedView() { dress(); }

ThemedView::ThemedView(QQmlEngine *engine, QWindow *parent) : QQuickView(engine, parent) { dress(); }

void ThemedView::dress() {
    // The application's module, by name, from its resources.
    engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(engine());
    component.setData("import QtQuick.Controls.Material\nimport Trellune\nWindowTheme {}\n",
                      QUrl(QStringLiteral("qrc:/themed_view.qml")));
    _windowTheme = component.create();
    if (!_windowTheme) qFatal("ThemedView: %s", qPrintable(component.errorString()));
    _windowTheme->setParent(this);
    for (const char *name : kValues)
        QQmlProperty(_windowTheme, QString::fromLatin1(name)).connectNotifySignal(this, SLOT(applyTheme()));
    applyTheme();
}

// The values go on the window, whose Material every item under it inherits;
// the name "Material" is read with WindowTheme's own imports.
void ThemedView::applyTheme() {
    QQmlContext *imports = qmlContext(_windowTheme);
    for (const char *name : kValues) {
        QQmlProperty value(this, QStringLiteral("Material.") + QString::fromLatin1(name), imports);
        if (!value.isValid()) qFatal("ThemedView: no Material.%s", name);
        value.write(QQmlProperty::read(_windowTheme, QString::fromLatin1(name)));
    }
}

} // namespace testing_support
