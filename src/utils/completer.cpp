#include "utils/completer.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace detail {
void resumeCompleterWaiters(std::vector<std::coroutine_handle<>> handles) {
    auto resumeAll = [handles = std::move(handles)] {
        for (auto handle : handles)
            handle.resume();
    };
    if (auto *application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::move(resumeAll), Qt::QueuedConnection);
    } else {
        resumeAll();
    }
}
} // namespace detail
