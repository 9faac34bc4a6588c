#include "widgets/auto_update_widget.h"

#include "support/test_support.h"
#include "support/warning_capture.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {
// Counts the builder's runs; lives outside the element so that it can be read
// after the element is gone.
class BuildCounter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int builds MEMBER builds)
public:
    int builds = 0;
};

std::unique_ptr<AutoUpdateWidget> create(QQmlEngine &engine, int periodMs, QQmlContext *context = nullptr) {
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport Trellune\n"
                                     "AutoUpdateWidget { period: %1\n"
                                     "  builder: Component { Text { text: 'built ' + (++counter.builds) } } }")
                          .arg(periodMs)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/tests/AutoUpdate.qml")));
    auto *made = qobject_cast<AutoUpdateWidget *>(component.create(context));
    EXPECT_TRUE(made) << component.errorString().toStdString();
    return std::unique_ptr<AutoUpdateWidget>(made);
}
} // namespace

TEST(AutoUpdateWidget, BuildsAtStartThenEveryPeriodAndNeverAfterClosing) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    BuildCounter counter;
    engine.rootContext()->setContextProperty(QStringLiteral("counter"), &counter);

    QElapsedTimer clock;
    clock.start();
    auto widget = create(engine, 60);
    ASSERT_TRUE(widget);
    EXPECT_EQ(counter.builds, 1);
    ASSERT_TRUE(widget->content());
    EXPECT_EQ(widget->content()->property("text").toString(), QStringLiteral("built 1"));
    EXPECT_EQ(widget->content()->parentItem(), widget.get());
    EXPECT_GT(widget->implicitWidth(), 0);

    ASSERT_TRUE(testing_support::runUntil([&] { return counter.builds >= 3; }, 20s));
    // Two periods at least have passed for the two rebuilds.
    EXPECT_GE(clock.elapsed(), 2 * 60 - 5);
    EXPECT_EQ(widget->content()->property("text").toString(), QStringLiteral("built %1").arg(counter.builds));
    // The content made before is gone: one item at a time.
    EXPECT_EQ(widget->childItems().size(), 1);

    widget.reset();
    const int built = counter.builds;
    // Past two more periods: a timer left running would have built again.
    testing_support::waitPast(2 * 60ms);
    EXPECT_EQ(counter.builds, built);
}

// A list lets a row go by ending its context; the row itself is deleted
// later. Meanwhile its periods pass without building or a warning.
TEST(AutoUpdateWidget, BuildsNothingOnceItsContextHasEnded) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    BuildCounter counter;
    engine.rootContext()->setContextProperty(QStringLiteral("counter"), &counter);
    auto rowContext = std::make_unique<QQmlContext>(engine.rootContext());
    auto widget = create(engine, 20, rowContext.get());
    ASSERT_TRUE(widget);
    ASSERT_EQ(counter.builds, 1);

    const WarningCapture warnings;
    rowContext.reset();
    testing_support::waitPast(5 * 20ms);
    EXPECT_EQ(counter.builds, 1);
    EXPECT_FALSE(widget->isTimerActive());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST(AutoUpdateWidget, WaitsThirtySecondsByDefault) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Trellune\nAutoUpdateWidget { builder: Component { Item {} } }",
                      QUrl(QStringLiteral("qrc:/tests/AutoUpdateDefault.qml")));
    std::unique_ptr<QObject> widget(component.create());
    ASSERT_TRUE(widget) << component.errorString().toStdString();
    EXPECT_EQ(widget->property("period").toInt(), 30000);
    EXPECT_TRUE(static_cast<AutoUpdateWidget *>(widget.get())->isTimerActive());
}

#include "auto_update_widget_test.moc"
