/*
 * Supplies the window that stands in while none is installed, and turns caught exceptions into
 * text for the user. current hands out the installed window or a plain static ShownWindow, whose
 * methods complete at once with nothing, false or none. Callers can therefore await them without
 * first checking that a window exists.
 */
#include "services/shown_window.h"

#include "exceptions/companion_error_exception.h"
#include "exceptions/custom_exception.h"
#include "exceptions/value_range_exception.h"
#include "r.h"

namespace {
ShownWindow *installed = nullptr;
} // namespace

ShownWindow &ShownWindow::current() {
    static ShownWindow none;
    return installed ? *installed : none;
}

void ShownWindow::install(ShownWindow *window) { installed = window; }

QString ShownWindow::textForException(const std::exception_ptr &error) {
    // Rethrowing a null pointer is undefined, so it is answered with an empty text first.
    if (!error) return {};
    try {
        // Rethrowing recovers the exception's type. The first matching handler wins, so the one
        // for std::exception must stay below the specific ones, or it would take those that derive
        // from it.
        std::rethrow_exception(error);
    } catch (const CustomException &exception) {
        return exception.message;
    } catch (const CompanionErrorException &exception) {
        return exception.toString();
    } catch (const ValueRangeException &exception) {
        return R::strings().must_be_between_x_and_y(exception.minimum, exception.maximum);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return R::strings().unknown_error();
    }
}

QCoro::Task<void> ShownWindow::showSuccessMessage(QString, Title, Duration) { co_return; }

QCoro::Task<void> ShownWindow::showErrorMessage(QString, Title, Duration) { co_return; }

QCoro::Task<void> ShownWindow::showInfoMessage(QString, Title, Duration) { co_return; }

QCoro::Task<void> ShownWindow::showErrorException(std::exception_ptr, Title, Duration) { co_return; }

QCoro::Task<bool> ShownWindow::showConfirmDialog(QString, QString, std::optional<QString>, std::optional<QString>) {
    // Counts as a refusal, so an action that needs consent does not go ahead when nobody can be
    // asked.
    co_return false;
}

QCoro::Task<std::optional<QString>> ShownWindow::saveFile(QString, QByteArray) { co_return std::nullopt; }

QCoro::Task<std::optional<QString>> ShownWindow::pickOpenFile(QStringList) { co_return std::nullopt; }

QCoro::Task<std::optional<QString>> ShownWindow::pickImageFile() { co_return std::nullopt; }

QCoro::Task<void> ShownWindow::copyToClipboard(QString) { co_return; }

QCoro::Task<void> ShownWindow::openRadioSetup(QByteArray) { co_return; }

void ShownWindow::openPathTrace(QString, const TrellunePath &) {}
