/*
 * Turns action keys into the rows a sheet shows, by looking each one up in a fixed table of icons
 * and titles. The caller's order and repeats are kept.
 */
#include "widgets/message_action_rows.h"

#include "r.h"

#include <QVariantMap>

namespace {
struct ActionLook {
    const char *action;
    const char *icon;
    // A member pointer, not a text: the title is read from the strings object at each call.
    const QString &(AppLocalizations::*title)() const;
};

const ActionLook kActions[] = {
    {"send_again", "send", &AppLocalizations::send_again},
    {"copy_text", "content_copy", &AppLocalizations::copy_text},
    {"heard_repeats", "repeat", &AppLocalizations::heard_repeats},
    {"reply", "reply", &AppLocalizations::reply},
    {"view_message_paths", "route", &AppLocalizations::view_message_paths},
    {"block_sender", "block", &AppLocalizations::block_sender},
    {"cancel", "cancel", &AppLocalizations::cancel},
    {"retry_sending", "refresh", &AppLocalizations::retry_sending},
    {"delete", "delete", &AppLocalizations::delete_},
};
} // namespace

QVariantList messageActionRows(const QStringList &actions) {
    const AppLocalizations &strings = R::strings();
    QVariantList rows;
    for (const QString &action : actions) {
        for (const ActionLook &look : kActions) {
            // A key that matches no entry adds no row, so the result can be shorter than the
            // input: "reply" and an unknown key give one row.
            if (action != QLatin1String(look.action)) continue;
            rows.append(QVariantMap{{QStringLiteral("action"), action},
                                    {QStringLiteral("icon"), QString::fromLatin1(look.icon)},
                                    {QStringLiteral("title"), (strings.*look.title)()}});
            break;
        }
    }
    return rows;
}
