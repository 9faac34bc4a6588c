/*
 * Filters the command list by the search text and closes with the command tapped. The filtered
 * list is not stored: the row list, the form and the choice each run the same search, so they
 * agree as long as the text is unchanged.
 */
#include "repeater_command_help_screen_state.h"

#include "screens/remote/repeater_command.h"

#include <QVariantMap>

const ScreenRegistration &RepeaterCommandHelpScreenState::registration =
    ScreenRegistry::add<RepeaterCommandHelpScreenState>("RepeaterCommandHelpScreen");

RepeaterCommandHelpScreenState::RepeaterCommandHelpScreenState(Args, QObject *parent) : ScreenState(parent) {}

void RepeaterCommandHelpScreenState::setSearchText(const QString &text) {
    if (text == _searchText) return;
    _searchText = text;
    // Also the notifier of `commands` and `form`, so it has to follow the assignment they read.
    Q_EMIT searchTextChanged();
}

QVariantList RepeaterCommandHelpScreenState::commands() const {
    QVariantList list;
    for (const RepeaterCommand &entry : RepeaterCommand::search(RepeaterCommand::all(), _searchText)) {
        list.append(QVariantMap{{QStringLiteral("command"), entry.command},
                                {QStringLiteral("description"), entry.description}});
    }
    return list;
}

QString RepeaterCommandHelpScreenState::form() const {
    if (!RepeaterCommand::search(RepeaterCommand::all(), _searchText).isEmpty()) return QStringLiteral("list");
    // An empty text returns the whole table, so "noCommands" needs an empty table.
    return _searchText.isEmpty() ? QStringLiteral("noCommands") : QStringLiteral("noResults");
}

void RepeaterCommandHelpScreenState::choose(int index) {
    const QList<RepeaterCommand> found = RepeaterCommand::search(RepeaterCommand::all(), _searchText);
    if (index < 0 || index >= found.size()) return;
    // Returns the text with any placeholder still in it, such as "set lat <value>".
    close(found[index].command);
}
