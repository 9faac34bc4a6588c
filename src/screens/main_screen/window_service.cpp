/*
 * Minimises the first visible top-level window or quits the application, through one shared
 * instance; a false result tells the caller that nothing was minimised.
 */
#include "screens/main_screen/window_service.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace {
class ApplicationWindowService : public WindowService {
public:
    bool minimize() override {
        // Top-level windows exist only under a QGuiApplication, so other application types report
        // false.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return false;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible()) continue;
            window->showMinimized();
            return true;
        }
        return false;
    }
    void quit() override { QCoreApplication::quit(); }
};
} // namespace

WindowService &WindowService::application() {
    static ApplicationWindowService service;
    return service;
}
