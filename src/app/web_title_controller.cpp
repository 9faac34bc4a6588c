/*
 * Holds the shared page title, created on first use and deliberately never deleted.
 */
#include "app/web_title_controller.h"

#include "r.h"

WebTitleController &WebTitleController::instance() {
    static WebTitleController *controller = new WebTitleController();
    return *controller;
}

WebTitleController::WebTitleController() : _title(R::strings().trellune()) {}

// Emits even when the title is unchanged.
void WebTitleController::setTitle(const QString &title) {
    _title = title;
    Q_EMIT titleChanged(_title);
}
