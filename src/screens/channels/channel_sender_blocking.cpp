/*
 * Runs the same sequence for blocking and unblocking: ask, write, report. Each step awaits the one
 * before it, so a refusal leaves the database untouched, and an exception from the write skips the
 * success message.
 */
#include "channel_sender_blocking.h"

#include "database/database.h"
#include "navigation/dialog_util.h"
#include "r.h"

// The arguments are held by value for as long as the dialog stays open, and the shared pointer
// keeps the database object alive meanwhile. It is used without a null check, so callers have to
// check it first.
QCoro::Task<void> ChannelSenderBlocking::block(std::shared_ptr<Database> database, QByteArray channelSecret,
                                               QString name) {
    const AppLocalizations &strings = R::strings();
    const QString question = strings.are_you_sure_you_want_to_block_x();
    const QString title = strings.block_x(name);
    if (!co_await DialogUtil::showConfirmDialog(question, title)) co_return;
    co_await database->blockChannelMessageSender(channelSecret, name);
    const QString done = strings.x_has_been_blocked(name);
    co_await DialogUtil::showSuccessMessage(done);
}

QCoro::Task<void> ChannelSenderBlocking::unblock(std::shared_ptr<Database> database, QByteArray channelSecret,
                                                 QString name) {
    const AppLocalizations &strings = R::strings();
    // This question does not take the sender's name; only the title shows it.
    const QString question = strings.are_you_sure_you_want_to_unblock_this_sender();
    const QString title = strings.unblock_x(name);
    if (!co_await DialogUtil::showConfirmDialog(question, title)) co_return;
    co_await database->unblockChannelMessageSender(channelSecret, name);
    const QString done = strings.x_has_been_unblocked(name);
    co_await DialogUtil::showSuccessMessage(done);
}
