#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CustomSearchBarController;

// What a search bar knows: its current text. The bar stores every edit here
// and reports it through searchChanged; clearing empties the field, reports
// the empty text and then that the bar was cleared.
class CustomSearchBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit CustomSearchBarState(QObject *parent = nullptr);

    QString text() const { return _text; }

    // The bar has started: the controller's clear action now clears this bar,
    // while it exists.
    Q_INVOKABLE void start(CustomSearchBarController *controller);
    // The field's text changed.
    Q_INVOKABLE void edit(const QString &text);
    // Empties the field and the text, reports the empty text, then that the bar was cleared.
    Q_INVOKABLE void onClearSearch();

Q_SIGNALS:
    void textChanged();
    // The field must show no text.
    void fieldCleared();
    // The text a user of the bar searches for, after each change.
    void searchChanged(const QString &text);
    // After the bar was cleared and the empty text reported.
    void cleared();

private:
    QString _text;
};
