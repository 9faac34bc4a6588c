#include "probe/main_command.h"

#include "app/web_title_controller.h"
#include "connection/tcp_connection.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "manager/radio_session.h"
#include "navigation/add_contact_screen.h"
#include "navigation/channel_messages_screen.h"
#include "navigation/contact_messages_screen.h"
#include "navigation/contact_screen.h"
#include "navigation/dialog_presenter.h"
#include "navigation/dialog_util.h"
#include "navigation/discover_screen.h"
#include "navigation/navigator.h"
#include "navigation/navigator_host.h"
#include "navigation/setup_screen.h"
#include "navigation/stand_in_screen_state.h"
#include "notifications/notification_manager.h"
#include "notifications/notification_service.h"
#include "preferences/preference_store.h"
#include "probe/connect_command.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "screens/main_screen/main_screen_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

namespace main_command {
namespace {

// A JSON document in Qt has an array or object at its top, so the value travels in a list of one
// and is taken out again: 5 becomes "[5]" and returns as 5.
nlohmann::json jsonOf(const QVariant &value) {
    return nlohmann::json::parse(
               QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact).toStdString())
        .at(0);
}

// Prints every screen opened and leaves it open.
class PrintingNavigatorHost : public NavigatorHost {
public:
    // Only the route's name and arguments are used; the screen object belongs to the unnamed
    // pointer and is destroyed with it.
    void pushScreen(quint64, const Route &route, std::unique_ptr<QObject>) override {
        nlohmann::ordered_json screen{{"screen", route.name.toStdString()}};
        for (auto it = route.arguments.cbegin(); it != route.arguments.cend(); ++it)
            screen[it.key().toStdString()] = jsonOf(it.value());
        printOrderedJsonLine({{"navigate", screen}});
    }
    bool popScreen() override { return false; }
    void closeScreensFrom(quint64, const QVariant &) override {}
};

// Prints each notification instead of displaying it. Nothing is remembered, so
// activeNotifications() reports an empty list even after show().
class PrintingNotificationService : public NotificationService {
public:
    QCoro::Task<void> initialize() override { co_return; }
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override {
        // The last argument turns parse exceptions off: a payload that is not JSON comes back as
        // discarded and is replaced by an empty object, so the notification is still printed.
        nlohmann::json parsed = nlohmann::json::parse(payload.toStdString(), nullptr, false);
        if (parsed.is_discarded()) parsed = nlohmann::json::object();
        nlohmann::ordered_json notification{
            {"id", id}, {"title", title.toStdString()}, {"body", body.toStdString()}, {"payload", parsed}};
        printOrderedJsonLine({{"notification", notification}});
        co_return;
    }
    QCoro::Task<void> cancel(int) override { co_return; }
    QCoro::Task<QList<ActiveNotification>> activeNotifications() override { co_return QList<ActiveNotification>(); }
};

// Takes its parameters by value, because the coroutine needs them after suspensions, when a
// caller's temporaries may be gone.
QCoro::Task<void> runMainScreen(QString host, quint16 port, std::chrono::milliseconds stay) {
    TCPConnection connection(false, host, port);
    // If the link does not open, the coroutine ends before the state is created, and the caller
    // still quits its event loop.
    if (!co_await openProbeLink(connection)) co_return;
    {
        // The inner block destroys the state before the connection and the database are closed
        // below.
        MainScreenState state;
        state.session().setStepObserver(printConnectStep);
        // The controller is a single shared instance that outlives this block; naming the state as
        // context object ends the connection when the state is destroyed.
        QObject::connect(&WebTitleController::instance(), &WebTitleController::titleChanged, &state,
                         [](const QString &title) {
                             printJsonLine({{"title", title.toStdString()}});
                         });
        QObject::connect(&state, &MainScreenState::subtitleChanged, &state, [](const QString &subtitle) {
            printJsonLine({{"subtitle", subtitle.toStdString()}});
        });
        QObject::connect(&state, &MainScreenState::unreadChatsCountChanged, &state, [](int count) {
            printJsonLine({{"badge", count}});
        });
        bool finished = false;
        // The signal's arguments are ignored, so the wait below ends whatever they say.
        QObject::connect(&state, &MainScreenState::connectSequenceFinished, &state,
                         [&finished](quint64, bool) { finished = true; });
        // Comes after the observers are attached, so that what the start and the new connection
        // set off is printed from the beginning.
        state.start();
        // As the connect screen does once its link is up.
        ConnectionManager::setCurrentConnection(&connection);
        // Sleeping hands control back to the event loop, which lets the sequence advance; the flag
        // is looked at every 10 ms, with no upper limit on the wait.
        while (!finished)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        // The stay counts from the end of the connect sequence: "--stay-ms 2000" goes on printing
        // events for two more seconds, and 0 skips it.
        if (stay.count() > 0) co_await QCoro::sleepFor(stay);
        // Lets the last store announcements reach the lists.
        if (const auto database = DatabaseManager::currentDatabase()) co_await database->run([](SqlSession &) {});
        // Gives the event loop 50 ms to deliver queued changes before the counts are read.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        nlohmann::ordered_json lists{
            {"chats", state.chatsCount()}, {"contacts", state.contactsCount()}, {"channels", state.channelsCount()}};
        printOrderedJsonLine({{"lists", lists}});
    }
    co_await connection.disconnect();
    ConnectionManager::setCurrentConnection(nullptr);
    if (const auto database = DatabaseManager::currentDatabase()) co_await database->close();
}

// Prints the problem, if there is one, above the usage line and passes on its exit code.
int usage(const QString &problem = {}) {
    if (!problem.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(problem));
    return probeUsage(mainCommand);
}

} // namespace
} // namespace main_command

int runMainCommand(const QStringList &args) {
    QStringList rest = args;
    if (rest.isEmpty()) return main_command::usage();
    const QString addressText = rest.takeFirst();
    const std::optional<ProbeAddress> address = parseProbeAddress(addressText);
    if (!address) return main_command::usage(QStringLiteral("bad address: ") + addressText);
    QString dataDirectory;
    int stayMs = 0;
    // Options are read in pairs of name and value. The missing value is checked before the name,
    // so a lone unknown option is reported as lacking its value; a repeated option keeps the last
    // value.
    while (!rest.isEmpty()) {
        const QString option = rest.takeFirst();
        if (rest.isEmpty()) return main_command::usage(QStringLiteral("missing value of ") + option);
        const QString value = rest.takeFirst();
        if (option == QLatin1String("--data-dir")) {
            dataDirectory = value;
        } else if (option == QLatin1String("--stay-ms")) {
            bool ok = false;
            stayMs = value.toInt(&ok);
            // Zero is accepted; "-5" and "2s" are refused.
            if (!ok || stayMs < 0) return main_command::usage(QStringLiteral("bad --stay-ms: ") + value);
        } else {
            return main_command::usage(QStringLiteral("unknown option: ") + option);
        }
    }
    if (dataDirectory.isEmpty()) return main_command::usage(QStringLiteral("--data-dir is required"));

    // Storage is pointed at the data directory before the screen's state exists, so that what it
    // opens lies there.
    Database::setDocumentsDirectoryOverride(dataDirectory);
    PreferenceStore::open(QDir(dataDirectory).filePath(QStringLiteral("settings.ini")));
    PrintingDialogPresenter presenter(true);
    DialogUtil::setPresenter(&presenter);
    main_command::PrintingNavigatorHost host;
    // The declared screens the main screen and its tabs open, implemented by states that only keep
    // their arguments: the host prints each opening as the application makes it.
    ScreenRegistry::add<StandInScreenState<SetupScreen>>();
    ScreenRegistry::add<StandInScreenState<ChannelMessagesScreen>>();
    ScreenRegistry::add<StandInScreenState<ContactScreen>>();
    ScreenRegistry::add<StandInScreenState<ContactMessagesScreen>>();
    ScreenRegistry::add<StandInScreenState<DiscoverScreen>>();
    ScreenRegistry::add<StandInScreenState<AddContactScreen>>();
    Navigator::instance().setHost(&host);
    NotificationManager::instance().setService(std::make_unique<main_command::PrintingNotificationService>());

    bool done = false;
    // The captured locals stay valid while the coroutine is suspended, because this function does
    // not return before it is done.
    auto run = [&]() -> QCoro::Task<void> {
        co_await main_command::runMainScreen(address->host, address->port, std::chrono::milliseconds(stayMs));
        done = true;
        QCoreApplication::quit();
    };
    auto task = run();
    // The coroutine may finish without suspending; its quit() would then come before exec() and be
    // lost, leaving the loop running.
    if (!done) QCoreApplication::exec();
    // The host and the presenter are locals of this function, so they are withdrawn before they go
    // out of scope.
    Navigator::instance().setHost(nullptr);
    DialogUtil::setPresenter(nullptr);
    NotificationManager::instance().setService(nullptr);
    return 0;
}
