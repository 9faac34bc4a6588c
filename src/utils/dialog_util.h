#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class DialogPresenter;

// The dialogs the application shows to the user. They show nothing when no
// window is shown (no presenter), and a confirmation then answers false.
class DialogUtil {
public:
    // Asks a yes/no question; true only when the user confirms. The buttons
    // default to the catalogue's "confirm" and "dismiss" texts.
    static QCoro::Task<bool> showConfirmDialog(QString message, QString title,
                                               std::optional<QString> confirmButtonText = std::nullopt,
                                               std::optional<QString> cancelButtonText = std::nullopt);

    // The presenter of the current window, or nullptr when none is shown. Not owned.
    static DialogPresenter *presenter();
    static void setPresenter(DialogPresenter *presenter);
};
