#include "ui/app_start_up_steps.h"

#include "app/web_title_controller.h"
#include "database/database.h"
#include "manager/ble_manager.h"
#include "manager/bugsnag_manager.h"
#include "manager/request_manager.h"
#include "navigation/application_ble_services.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/notification_route_opener.h"
#include "notifications/notification_manager.h"
#include "services/service_locator.h"
#include "ui/icon_font.h"
#include "ui/navigator_stack.h"
#include "ui/screen_preloader.h"
#include "utils/platform_util.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

AppStartUpSteps::AppStartUpSteps() = default;
AppStartUpSteps::~AppStartUpSteps() = default;

void AppStartUpSteps::bindToolkit() {
    QCoreApplication::setApplicationName(QStringLiteral("Trellune"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRELLUNE_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Trellune"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Text drawn as the desktop draws it: the default, glyphs drawn from
    // distance fields, costs their making on both threads at the start. Text
    // shown scaled asks for distance fields itself.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    // The icons' font, before any view draws one.
    IconFont::instance();
    // External addresses go to the desktop's own handler for their scheme.
    NavigationUtil::setUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    // The add-contact dialog's add button writes the contact to the radio,
    // asking first before it overwrites a stored one.
    DialogUtil::setContactAdder([](QString name, QByteArray publicKey, int type) {
        RequestManager::AddContactOptions options;
        options.shouldCheckForExistingContact = true;
        return RequestManager::addContact(type, std::move(publicKey), std::move(name), options);
    });
    Database::setUpgradeResetQuestion(&AppStartUpSteps::askToResetDatabase);
}

QCoro::Task<bool> AppStartUpSteps::askToResetDatabase(const DatabaseUpgradeException &) {
    co_return co_await DialogUtil::showConfirmDialog(
        QStringLiteral("The local database upgrade failed and needs to be reset. Unfortunately you will lose all "
                       "message history."),
        QStringLiteral("Database Error"));
}

void AppStartUpSteps::createWebTitleController() { WebTitleController::instance(); }

QCoro::Task<void> AppStartUpSteps::initBugReporting() { co_await BugsnagManager::init(); }

void AppStartUpSteps::registerServices() { ServiceLocator::registerServices(); }

QCoro::Task<void> AppStartUpSteps::initBluetooth() {
    // Every Bluetooth link asks the application through these: the dialogs
    // after a failed set-up, the clearing of a link that ends, and the
    // system's Bluetooth settings.
    BleManager::services() = ApplicationBleServices::make();
    co_await BleManager::init();
}

QCoro::Task<void> AppStartUpSteps::setupLocalNotifications() {
    NotificationManager::instance().setRouteOpener(&NotificationRouteOpener::open);
    co_await ::setupLocalNotifications();
}

QCoro::Task<void> AppStartUpSteps::showNotificationForAppLaunch() {
    co_await NotificationManager::instance().showNotificationForAppLaunch();
}

QCoro::Task<bool> AppStartUpSteps::isIpad() { co_return co_await PlatformUtil::isIpad(); }

// Only a tablet needs it, and a desktop is never one.
void AppStartUpSteps::addOriginPressFilter() {}

// Loading the services and the root view frees about 2.5 MB that the
// allocator would otherwise keep for the life of the process. Handing it back
// takes a few milliseconds once, after the first frame and before the
// preloader's work.
namespace {
void returnFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

void AppStartUpSteps::runApp(QString appTheme, std::optional<QString> appLanguage) {
    _engine = std::make_unique<QQmlApplicationEngine>();
    QObject::connect(
        _engine.get(), &QQmlApplicationEngine::objectCreationFailed, qApp, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    _engine->setInitialProperties({{QStringLiteral("appTheme"), appTheme},
                                   {QStringLiteral("appLanguage"), appLanguage ? QVariant(*appLanguage) : QVariant()}});
    _engine->load(QUrl(QStringLiteral("qrc:/Trellune/App.qml")));
    // Once the main screen is drawn, the views of the screens opened most
    // often compile in the background, so that their first opening does not
    // wait for it.
    _preloader = std::make_unique<ScreenPreloader>(*_engine, ScreenPreloader::applicationViews(),
                                                   ScreenPreloader::applicationSamples());
    const QList<QObject *> roots = _engine->rootObjects();
    if (auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst())) {
        // Objects made in the background are made between the window's frames.
        if (!_engine->incubationController()) _engine->setIncubationController(window->incubationController());
        QObject::connect(
            window, &QQuickWindow::frameSwapped, _preloader.get(),
            [preloader = _preloader.get()] {
                returnFreedHeap();
                preloader->start();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
}
