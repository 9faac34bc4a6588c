#pragma once

#include "navigation/navigator_host.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <vector>

// The root view's screen stack as the navigator sees it. The view pushes the
// page on pushRequested (with its state as the initial property
// "screenState") and reports it with screenShown, pops on
// popRequested, pops down to the page below index `index` of its stack (the
// home page is index 0) on closeFromRequested, and reports screenClosed when a
// page leaves the stack. A screen's state lives as long as its page.
class NavigatorStack : public QObject, public NavigatorHost {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit NavigatorStack(QObject *parent = nullptr);
    ~NavigatorStack() override;

    // The view of the screen `name`: "<name>.qml" of the interface module,
    // for a screen in the registry; empty for any other.
    static QUrl viewOf(const QString &name);

    // Makes this the navigator's host: the window is shown.
    Q_INVOKABLE void attach();
    // The page of the screen pushed as `id` was made: it owns its state now.
    Q_INVOKABLE void screenShown(quint64 id, QObject *page);
    Q_INVOKABLE void screenClosed(quint64 id, const QVariant &result);

    void pushScreen(quint64 id, const Route &route, std::unique_ptr<QObject> state) override;
    bool popScreen() override;
    void closeScreensFrom(quint64 id, const QVariant &result) override;

Q_SIGNALS:
    void pushRequested(quint64 id, const QUrl &view, const QVariantMap &arguments);
    void popRequested();
    void closeFromRequested(int index);

private:
    std::vector<quint64> _stack;
    // The states of screens pushed and not yet shown.
    std::map<quint64, std::unique_ptr<QObject>> _unshownStates;
    // Results that replace the pages' own when they leave: set for the screens
    // closed together by closeScreensFrom.
    QHash<quint64, QVariant> _closingResults;
};
