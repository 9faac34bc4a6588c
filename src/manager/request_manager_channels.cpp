// The user-level channel operations and the radio's advert position. The
// radio's slots are the truth: every change re-reads the slot it touched.

#include "manager/request_manager.h"

#include "database/database.h"
#include "database/rows/channel_util.h"
#include "exceptions/custom_exception.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "r.h"
#include "services/shown_window.h"
#include "utils/decimal_util.h"
#include "utils/exception_util.h"

#include <functional>

// Takes the first slot whose name and secret count as empty, writes the channel there, lets
// syncChannel bring that slot into the store and returns the stored row. nullopt means only that
// no view is shown; a full radio, a failed command or a missing row reaches the caller as an
// exception.
QCoro::Task<std::optional<Channel>> RequestManager::addChannel(QString name, QByteArray secret) {
    if (!hasView()) co_return std::nullopt;
    Connection &connection = ConnectionManager::connection();
    const QList<ChannelInfoResponse> radioSlots = co_await connection.getChannels();
    // An optional and not a plain int, because 0 can be a slot index and must not read as "none
    // free".
    std::optional<int> freeSlot;
    for (const ChannelInfoResponse &slot : radioSlots) {
        if (ChannelUtil::isChannelDetailsEmpty(slot.name, slot.secret)) {
            freeSlot = slot.channelIdx;
            break;
        }
    }
    const AppLocalizations &strings = R::strings();
    if (!freeSlot) {
        throw CustomException(strings.you_have_reached_the_channel_limit() + QLatin1Char(' ') +
                              strings.please_remove_an_existing_channel_to_add_a_new_one());
    }
    // The connection is asked for again instead of reusing the reference taken before the await,
    // since the link may have changed while the slots were being read.
    co_await ConnectionManager::connection().setChannel(*freeSlot, name, secret);
    co_await syncChannel(*freeSlot);
    std::optional<Channel> stored;
    if (const auto database = DatabaseManager::currentDatabase()) stored = co_await database->getChannel(*freeSlot);
    // By this point the slot has been written, so this exception says that no stored row was
    // found, not that the radio refused the channel.
    if (!stored) throw CustomException(QStringLiteral("Failed to find channel after creating it..."));
    co_return stored;
}

// Identifies the channel by its secret, since the caller gives no slot index; if two slots hold
// the same secret, the first one listed is renamed. It shows nothing itself: failures go to the
// caller.
QCoro::Task<void> RequestManager::renameChannel(QString name, QByteArray secret) {
    const QList<ChannelInfoResponse> radioSlots = co_await ConnectionManager::connection().getChannels();
    std::optional<int> found;
    for (const ChannelInfoResponse &slot : radioSlots) {
        if (slot.secret == secret) {
            found = slot.channelIdx;
            break;
        }
    }
    if (!found) throw CustomException(QStringLiteral("Could not find channel to rename!"));
    co_await ConnectionManager::connection().setChannel(*found, name, secret);
    // Runs only once the radio has taken the new name, so a refused command leaves the stored name
    // as it was.
    if (const auto database = DatabaseManager::currentDatabase()) co_await database->renameChannel(secret, name);
    co_await syncChannel(*found);
}

// Asks the user, clears the slot on the radio and then in the store, and reports the outcome.
// Failures of the clearing are shown and not thrown, so the closing sync is reached either way.
QCoro::Task<void> RequestManager::removeChannel(int channelIdx, QByteArray secret) {
    if (!hasView()) co_return;
    const AppLocalizations &strings = R::strings();
    // Named before it is awaited, as every text and callable here: g++ 12
    // destroys temporaries of a co_await expression twice.
    const QString question = strings.are_you_sure_you_want_to_remove_this_channel() + QLatin1Char(' ') +
                             strings.please_make_sure_to_save_a_copy_of_the_secret_key_if_you_still_need_it();
    const bool confirmed =
        co_await ShownWindow::current().showConfirmDialog(question, strings.remove_channel(), strings.remove());
    if (!confirmed) co_return;
    std::function<QCoro::Task<void>()> clear = [channelIdx, secret]() -> QCoro::Task<void> {
        // A sync or an import may have put another channel into the slot
        // while the question was open: only the channel the user saw goes.
        const ChannelInfoResponse slot = co_await ConnectionManager::connection().getChannel(channelIdx);
        // Throwing here skips both the radio's delete and the store's update; the user gets the
        // error and the sync below picks up whatever the slot holds now.
        if (slot.secret != secret) throw CustomException(R::strings().could_not_find_channel_to_remove());
        co_await ConnectionManager::connection().deleteChannel(channelIdx);
        if (const auto database = DatabaseManager::currentDatabase())
            co_await database->setChannelUnusedByIdx(channelIdx);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(clear));
    if (failure) {
        co_await ShownWindow::current().showErrorException(failure, strings.failed_to_remove_channel());
    } else {
        co_await ShownWindow::current().showSuccessMessage(strings.channel_has_been_removed());
    }
    // Needed after a failure too: the radio may have deleted the channel before the store's update
    // failed, and reading the slot again settles which state holds.
    co_await syncChannel(channelIdx);
}

// Takes degrees and sends whole micro-degrees, so 1.5 goes out as 1500000. A failed save is shown
// to the user, and the position is then read back in either case.
QCoro::Task<void> RequestManager::setAdvertLatLong(double latitude, double longitude) {
    if (!hasView()) co_return;
    const AppLocalizations &strings = R::strings();
    std::function<QCoro::Task<void>()> save = [latitude, longitude] {
        return ConnectionManager::connection().setAdvertLatLon(
            DecimalUtil::toMicroDegrees(latitude, DecimalUtil::maxLatitude),
            DecimalUtil::toMicroDegrees(longitude, DecimalUtil::maxLongitude));
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(save));
    if (failure) {
        co_await ShownWindow::current().showErrorException(failure, strings.failed_to_save_position());
    } else {
        co_await ShownWindow::current().showSuccessMessage(strings.position_has_been_saved());
    }
    // The radio reports the position it keeps; without a link there is none to read.
    std::function<QCoro::Task<void>()> reread = []() -> QCoro::Task<void> {
        const SelfInfoResponse self = co_await ConnectionManager::connection().getSelfInfo();
        co_await ConnectionManager::setCurrentSelfInfo(self, false);
    };
    // The returned failure is dropped on purpose of the flow: the user has already been told how
    // the save went, and a failed reread leaves the known self info unchanged.
    co_await ExceptionUtil::capture(std::move(reread));
}
