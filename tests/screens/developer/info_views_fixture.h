#pragma once

#include "screens/onboard/onboard_fixture.h"

#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/warning_capture.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSet>

#include <chrono>

// The information and developer screens under the test display, with a
// connected fake radio: each view is shown with a state the test made, and
// its screenshots go under screenshots/info-developer/.
class InfoViewsFixture : public OnboardFixture {
protected:
    // Only stops a test that has already failed.
    static constexpr std::chrono::seconds giveUp{20};

    void SetUp() override {
        OnboardFixture::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
    }
    void TearDown() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.reset();
        warnings.reset();
        OnboardFixture::TearDown();
    }
    // Shows the view of `screen` with `screenState`, which it keeps.
    void load(const QString &screen, std::unique_ptr<QObject> screenState, QSize size = QSize(420, 720)) {
        state = std::move(screenState);
        view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setInitialProperties({{QStringLiteral("screenState"), QVariant::fromValue(state.get())}});
        view->setSource(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(screen)));
        ASSERT_EQ(view->status(), QQuickView::Ready) << warnings->text();
        view->resize(size);
        view->show();
        ASSERT_TRUE(testing_support::runUntil([&] { return view->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), giveUp));
    }
    template <typename State> State &shown() const { return *static_cast<State *>(state.get()); }
    // The items named `name` in the view's item tree (a delegate is an item
    // of its view, not a child object).
    QList<QQuickItem *> items(const QString &name) const {
        QList<QQuickItem *> found;
        QList<QQuickItem *> pending{view->rootObject()};
        QSet<QQuickItem *> seen{view->rootObject()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName() == name) found.append(next);
            QList<QQuickItem *> children = next->childItems();
            children += next->findChildren<QQuickItem *>(Qt::FindDirectChildrenOnly);
            for (QQuickItem *child : children) {
                if (!seen.contains(child)) {
                    seen.insert(child);
                    pending.append(child);
                }
            }
        }
        return found;
    }
    QQuickItem *item(const QString &name) const {
        const QList<QQuickItem *> found = items(name);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    void screenshot(const QString &name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(view.get(), giveUp));
        view->grabWindow().save(testing_support::screenshotPath(QStringLiteral("info-developer"), name));
    }

    std::unique_ptr<WarningCapture> warnings;
    // The view's state; it outlives the view.
    std::unique_ptr<QObject> state;
    std::unique_ptr<QQuickView> view;
};
