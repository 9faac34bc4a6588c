#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class FilePickerService {
public:
    virtual ~FilePickerService() = default;
    // The path of an image file the user picks; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;
};
