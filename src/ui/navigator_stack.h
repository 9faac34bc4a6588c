#pragma once

#include "utils/navigator_host.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The root view's screen stack as the navigator sees it. The view pushes the
// page on pushRequested and reports screenClosed when a page leaves the stack.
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

    void pushScreen(quint64 id, const QString &name, const QVariantMap &arguments) override;
    QString topScreenName() const override;
    bool popScreen() override;

Q_SIGNALS:
    void pushRequested(quint64 id, const QUrl &view, const QVariantMap &arguments);
    void popRequested();

private:
    struct Entry {
        quint64 id;
        QString name;
    };
    std::vector<Entry> _stack;
};
