#pragma once

#include "services/file_picker_service.h"

// Opens the window's file dialog, filtered to images. A failure of the dialog
// is shown to the user and answers none.
class FilePickerServiceImpl : public FilePickerService {
public:
    QCoro::Task<std::optional<QString>> pickImage() override;
};
