#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// What shows the dialogs of DialogUtil in a window. The application's root
// view provides one; tests provide one that answers as scripted.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;

    // A yes/no question with the two button texts; true only when the confirm button is pressed.
    virtual QCoro::Task<bool> showConfirmDialog(QString message, QString title, QString confirmButtonText,
                                                QString cancelButtonText) = 0;
};
