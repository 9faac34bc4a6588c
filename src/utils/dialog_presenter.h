#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What shows the dialogs of DialogUtil in a window. The application's root
// view provides one; tests provide one that answers as scripted.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;

    // A yes/no question; true only when the confirm button is pressed.
    // Absent button texts mean the catalogue's "confirm" and "dismiss" texts.
    virtual QCoro::Task<bool> showConfirmDialog(QString message, QString title,
                                                std::optional<QString> confirmButtonText,
                                                std::optional<QString> cancelButtonText) = 0;
};
