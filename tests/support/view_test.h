#pragma once

#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/item_tree.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/themed_view.h"
#include "support/warning_capture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace testing_support {

// A view test over the fixture `Base`: a screen of the application's QML
// module shown under the test display in the Material style and the root
// window's theme (ThemedView), with every Qt warning (QML ones among them)
// recorded from the set-up on. The fixture's own set-up runs first and its
// tear-down last.
template <typename Base> class ViewTest : public Base {
protected:
    // Only stops a test that has already failed.
    static constexpr std::chrono::seconds viewsGiveUp{20};

    void SetUp() override {
        Base::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        closeView();
        warnings.reset();
        Base::TearDown();
    }

    // Shows qrc:/Trellune/<screen>.qml with `properties` in a window of
    // `size`, in place of the view shown before, until the window is
    // exposed and has drawn a frame.
    void showView(const QString &screen, const QVariantMap &properties, QSize size = {420, 640}) {
        view.reset();
        view = std::make_unique<ThemedView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties(properties);
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(size);
        view->show();
        ASSERT_TRUE(runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(waitForDrawnFrame(view.get(), viewsGiveUp));
    }
    // The properties that hand a view its screen's state.
    static QVariantMap withState(QObject *state) {
        return {{QStringLiteral("screenState"), QVariant::fromValue(state)}};
    }
    // Closes the view. The items it let go are deleted on a later turn,
    // which the application's event loop gives them and these tests do not:
    // they are deleted now, as one left alive would keep its timers running
    // into later tests.
    void closeView() {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The item named `name` among the root's children (QObject::findChild).
    QQuickItem *child(const QString &name) const { return view->rootObject()->findChild<QQuickItem *>(name); }
    // The item named `name` in the item tree under the root: a list's rows
    // and what a repeater made, which findChild does not reach, included.
    QQuickItem *treeItem(const QString &name) const { return itemNamed(view->rootObject(), name); }
    // Whether the child named `name` is there and visible.
    bool childShown(const QString &name) const {
        QQuickItem *found = child(name);
        return found && found->isVisible();
    }
    // Whether the item tree has an item named `name` that is there and visible.
    bool treeItemShown(const QString &name) const {
        QQuickItem *found = treeItem(name);
        return found && found->isVisible();
    }

    // Waits for a frame drawn with what the items hold now.
    void waitForFrame() { ASSERT_TRUE(waitForDrawnFrame(view.get(), viewsGiveUp)); }
    // Waits for a frame drawn with what the items hold now and saves it as
    // screenshots/<area>/<name>.png.
    void saveScreenshot(const QString &area, const QString &name) {
        ASSERT_NO_FATAL_FAILURE(waitForFrame());
        view->grabWindow().save(screenshotPath(area, name));
    }
    // Every element a screen-reader user acts on has a name and the keyboard
    // reaches it; `context` names the check in a failure.
    void expectNoAccessibilityProblems(const QString &context = {}) {
        QStringList problems;
        for (const auto &problem : findAccessibilityProblems(view.get()))
            problems.append(problem.element + QStringLiteral(": ") + problem.problem);
        EXPECT_TRUE(problems.isEmpty()) << context.toStdString() << "\n" << problems.join(u'\n').toStdString();
    }
    void expectNoWarnings() { EXPECT_TRUE(warnings->isEmpty()) << warnings->text(); }

    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<QQuickView> view;
};

} // namespace testing_support
