#pragma once

#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The command-line help: the repeater commands with their descriptions,
// filtered by the search text. A tapped command closes the screen with the
// command's text.
class RepeaterCommandHelpScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList commands READ commands NOTIFY searchTextChanged)
    // "list", "noResults" or "noCommands".
    Q_PROPERTY(QString form READ form NOTIFY searchTextChanged)
public:
    struct Args {};
    // The chosen command.
    using Result = QString;
    static const ScreenRegistration &registration;

    explicit RepeaterCommandHelpScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void choose(int index);

    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    QVariantList commands() const;
    QString form() const;

Q_SIGNALS:
    void searchTextChanged();

private:
    QString _searchText;
};
