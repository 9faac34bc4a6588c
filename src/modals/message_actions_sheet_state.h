#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A "Message Actions" sheet, as a page on the navigator's stack: choosing an
// action closes the page with the action's key as its result, so that the
// bubble that opened it acts once the page has gone; the close button closes
// it without one. The page is the one on top when its view makes this state.
class MessageActionsSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MessageActionsSheetState(QObject *parent = nullptr);

    Q_INVOKABLE void choose(const QString &action);
    Q_INVOKABLE void close();

private:
    quint64 _screenId;
};
