#pragma once

#include <QObject>
#include <QString>

// The window's page title as an observable value; starts as the application
// name. The main screen puts the radio's name in it while one is connected.
class WebTitleController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
public:
    static WebTitleController &instance();

    QString title() const { return _title; }
    void setTitle(const QString &title);

Q_SIGNALS:
    void titleChanged(const QString &title);

private:
    WebTitleController();

    QString _title;
};
