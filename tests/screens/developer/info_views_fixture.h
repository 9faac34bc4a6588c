#pragma once

#include "screens/onboard/onboard_fixture.h"

#include "support/view_test.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSet>

// The information and developer screens under the test display, with a
// connected fake radio: each view is shown with a state the test made, and
// its screenshots go under screenshots/info-developer/.
class InfoViewsFixture : public testing_support::ViewTest<OnboardFixture> {
protected:
    void TearDown() override {
        closeView();
        state.reset();
        ViewTest::TearDown();
    }
    // Shows the view of `screen` with `screenState`, which it keeps.
    void load(const QString &screen, std::unique_ptr<QObject> screenState, QSize size = QSize(420, 720)) {
        state = std::move(screenState);
        showView(screen, withState(state.get()), size);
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
    void screenshot(const QString &name) { saveScreenshot(QStringLiteral("info-developer"), name); }

    // The view's state; it outlives the view.
    std::unique_ptr<QObject> state;
};
