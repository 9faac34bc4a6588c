/*
 * Keeps one presenter pointer for the whole program and forwards confirmations to it. Whoever sets
 * the pointer must clear it before the presenter is destroyed, as it is not owned.
 */
#include "utils/dialog_util.h"

#include "r.h"
#include "utils/dialog_presenter.h"

namespace {
DialogPresenter *currentPresenter = nullptr;
}

DialogPresenter *DialogUtil::presenter() { return currentPresenter; }

void DialogUtil::setPresenter(DialogPresenter *presenter) { currentPresenter = presenter; }

// Texts come by value so that the coroutine's frame owns them across the wait.
QCoro::Task<bool> DialogUtil::showConfirmDialog(QString message, QString title,
                                                std::optional<QString> confirmButtonText,
                                                std::optional<QString> cancelButtonText) {
    if (!currentPresenter) co_return false;
    QString confirm = confirmButtonText.value_or(R::strings().confirm());
    QString cancel = cancelButtonText.value_or(R::strings().dismiss());
    co_return co_await currentPresenter->showConfirmDialog(std::move(message), std::move(title), std::move(confirm),
                                                           std::move(cancel));
}
