#pragma once

#include "utils/navigator_host.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The root view's screen stack as the navigator sees it. The view pushes the
// page on pushRequested, pops on popRequested, pops down to the page below
// index `index` of its stack (the home page is index 0) on
// closeFromRequested, and reports screenClosed when a page leaves the stack.
class NavigatorStack : public QObject, public NavigatorHost {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit NavigatorStack(QObject *parent = nullptr);
    ~NavigatorStack() override;

    // The view of the screen named `name`; registers the name with the navigator.
    static void registerScreen(const QString &name, const QUrl &view);

    // Makes this the navigator's host: the window is shown.
    Q_INVOKABLE void attach();
    Q_INVOKABLE void screenClosed(quint64 id, const QVariant &result);

    void pushScreen(quint64 id, const Route &route) override;
    bool popScreen() override;
    void closeScreensFrom(quint64 id, const QVariant &result) override;

Q_SIGNALS:
    void pushRequested(quint64 id, const QUrl &view, const QVariantMap &arguments);
    void popRequested();
    void closeFromRequested(int index);

private:
    std::vector<quint64> _stack;
    // Results that replace the pages' own when they leave: set for the screens
    // closed together by closeScreensFrom.
    QHash<quint64, QVariant> _closingResults;
};
