#include "services/file_picker_service_impl.h"

#include "navigation/dialog_presenter.h"
#include "navigation/dialog_util.h"

QCoro::Task<std::optional<QString>> FilePickerServiceImpl::pickImage() {
    DialogPresenter *presenter = DialogUtil::presenter();
    if (!presenter) co_return std::nullopt;
    std::exception_ptr failure;
    try {
        co_return co_await presenter->pickImageFile();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await DialogUtil::showErrorException(failure);
    co_return std::nullopt;
}
