/*
 * Passes the pick to the current window and turns a thrown failure into a shown error and no path.
 */
#include "services/file_picker_service_impl.h"

#include "services/shown_window.h"

QCoro::Task<std::optional<QString>> FilePickerServiceImpl::pickImage() {
    // Carried out of the catch block because C++ does not allow co_await inside a handler.
    std::exception_ptr failure;
    try {
        co_return co_await ShownWindow::current().pickImageFile();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await ShownWindow::current().showErrorException(failure);
    co_return std::nullopt;
}
