#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The command-line help: the repeater commands with their descriptions,
// filtered by the search text. A tapped command closes the screen with
// {"command", "description"}.
class RepeaterCommandHelpScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList commands READ commands NOTIFY searchTextChanged)
    // "list", "noResults" or "noCommands".
    Q_PROPERTY(QString form READ form NOTIFY searchTextChanged)
public:
    static constexpr const char *screenName = "RepeaterCommandHelpScreen";

    explicit RepeaterCommandHelpScreenState(QObject *parent = nullptr);

    Q_INVOKABLE void open();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void goBack();

    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    QVariantList commands() const;
    QString form() const;

Q_SIGNALS:
    void searchTextChanged();

private:
    quint64 _screenId = 0;
    QString _searchText;
};
