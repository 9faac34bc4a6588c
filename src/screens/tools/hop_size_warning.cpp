/*
 * Shows the path size warning unless `seen` is already set, and sets it when the dialog answers
 * false.
 */
#include "screens/tools/hop_size_warning.h"

#include "navigation/dialog_util.h"
#include "preferences/bool_preference.h"
#include "r.h"
#include "utils/call.h"

QCoro::Task<void> warnAboutHopSize(BoolPreference &seen) {
    // The task holds `seen` by reference while the dialog is open, so the preference has to
    // outlive it.
    if (seen.value()) co_return;
    const AppLocalizations &strings = R::strings();
    const bool remindLater = co_await call([&] {
        return DialogUtil::showConfirmDialog(
            strings.repeater_firmware_older_than_x_interferes_with_multibyte_path_size_traces(
                QStringLiteral("v1.11.0+")),
            strings.path_size_warning(), strings.remind_me_later(), strings.dont_show_again());
    });
    if (!remindLater) co_await call([&] { return seen.set(true); });
}
