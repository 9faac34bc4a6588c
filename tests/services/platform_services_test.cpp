#include "services/bluetooth_settings_service_impl.h"
#include "services/file_picker_service_impl.h"
#include "services/gps_service_impl.h"
#include "services/screen_wakelock_service_impl.h"
#include "services/service_locator.h"

#include "exceptions/custom_exception.h"
#include "support/recording_dialog_presenter.h"
#include "support/recording_navigator_host.h"
#include "support/scripted_position_source.h"
#include "support/shown_language.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QGeoPositionInfoSource>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <stdexcept>

using testing_support::await;

namespace {
// A screen saver on the session bus under a name of its own.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Opens a connection of its own and takes a random service name, so that fakes running side by
    // side do not collide. The letter "s" before the random part matters: an element of a bus name
    // must not begin with a digit, and the twelve hexadecimal characters taken from the UUID may.
    // The object is registered before the name, so whoever sees the name can already call the
    // object.
    FakeScreenSaver()
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-screensaver-") +
                                                                                    QUuid::createUuid().toString())),
          serviceName(QStringLiteral("org.trellune.test.ScreenSaver.s") +
                      QUuid::createUuid().toString(QUuid::Id128).left(12)) {
        registered = connection.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                               QDBusConnection::ExportAllSlots) &&
                     connection.registerService(serviceName);
    }
    ~FakeScreenSaver() override {
        // The connection is closed by its name, which is read first, while the connection is still
        // in use.
        const QString name = connection.name();
        connection.unregisterService(serviceName);
        QDBusConnection::disconnectFromBus(name);
    }

    QDBusConnection connection;
    QString serviceName;
    // True only when both the object and the service name were registered. Tests assert it first,
    // since without a bus their later expectations would fail for the wrong reason.
    bool registered = false;
    // The calls received, in order of arrival, as readable text that tests compare whole.
    QStringList calls;

public Q_SLOTS:
    // Answers a fixed cookie. A later "UnInhibit 42" in the record thus shows that the service
    // handed back the cookie it was given.
    uint Inhibit(const QString &application, const QString &reason) {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        return 42;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};
} // namespace

TEST(ServiceLocator, EachLookupMakesANewInstance) {
    ServiceLocator::registerServices();
    const auto first = ServiceLocator::get<GpsService>();
    const auto second = ServiceLocator::get<GpsService>();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(dynamic_cast<GpsServiceImpl *>(first.get()));
    // The temporary pointer lives until the end of the full expression, so the cast looks at a
    // living object.
    EXPECT_TRUE(dynamic_cast<ScreenWakelockServiceImpl *>(ServiceLocator::get<ScreenWakelockService>().get()));
    EXPECT_TRUE(dynamic_cast<FilePickerServiceImpl *>(ServiceLocator::get<FilePickerService>().get()));
    EXPECT_TRUE(dynamic_cast<BluetoothSettingsServiceImpl *>(ServiceLocator::get<BluetoothSettingsService>().get()));
    // A type local to this test cannot have been registered anywhere, which makes the lookup fail
    // with a logic error instead of an empty pointer.
    struct Unregistered {};
    EXPECT_THROW(ServiceLocator::get<Unregistered>(), std::logic_error);
}

TEST(GpsService, AnswersThePositionOrFailsWithTheTextForTheUser) {
    QGeoPositionInfo here(QGeoCoordinate(-41.29, 174.78), QDateTime::currentDateTimeUtc());
    const struct {
        const char *name;
        bool noSource;
        QGeoPositionInfoSource::PositioningMethods methods;
        std::optional<QGeoPositionInfo> position;
        std::optional<QGeoPositionInfoSource::Error> failure;
        // The message the user should get; none means that the call must return without throwing.
        std::optional<QString> failureText;
        bool hasPosition;
    } cases[] = {
        {"position", false, QGeoPositionInfoSource::AllPositioningMethods, here, std::nullopt, std::nullopt, true},
        {"no source", true, QGeoPositionInfoSource::AllPositioningMethods, std::nullopt, std::nullopt,
         QStringLiteral("Location services are disabled"), false},
        {"no methods", false, QGeoPositionInfoSource::NoPositioningMethods, std::nullopt, std::nullopt,
         QStringLiteral("Location services are disabled"), false},
        {"refused", false, QGeoPositionInfoSource::AllPositioningMethods, std::nullopt,
         QGeoPositionInfoSource::AccessError, QStringLiteral("Location permissions are denied"), false},
        {"closed", false, QGeoPositionInfoSource::AllPositioningMethods, std::nullopt,
         QGeoPositionInfoSource::ClosedError, QStringLiteral("Location services are disabled"), false},
        {"timed out", false, QGeoPositionInfoSource::AllPositioningMethods, std::nullopt,
         QGeoPositionInfoSource::UpdateTimeoutError, std::nullopt, false},
    };
    // The service answers none without a window, before it asks for any source, so this host has
    // to live through all the cases.
    RecordingNavigatorHost window;
    for (const auto &c : cases) {
        ScriptedPositionSource *created = nullptr;
        GpsServiceImpl service([&](QObject *parent) -> QGeoPositionInfoSource * {
            // Having no source at all is reported with the same text as a source that offers no
            // positioning methods.
            if (c.noSource) return nullptr;
            created = new ScriptedPositionSource(parent);
            created->methods = c.methods;
            created->position = c.position;
            created->failure = c.failure;
            return created;
        });
        try {
            const auto position = await(service.getCurrentPosition());
            // Reached only when nothing was thrown, so a case that expects a message fails here.
            // The time-out passes: it expects neither a message nor a position.
            EXPECT_FALSE(c.failureText) << c.name;
            EXPECT_EQ(position.has_value(), c.hasPosition) << c.name;
            if (position) {
                EXPECT_EQ(position->coordinate(), here.coordinate()) << c.name;
            }
        } catch (const CustomException &failure) {
            // Comparing optionals also catches an unexpected exception: for "timed out" the
            // expected text is empty of any value, and so never equals a message.
            EXPECT_EQ(std::optional(failure.message), c.failureText) << c.name;
        }
    }
}

TEST(GpsService, WithoutAWindowAnswersNoneWithoutAsking) {
    bool asked = false;
    GpsServiceImpl service([&](QObject *) -> QGeoPositionInfoSource * {
        asked = true;
        return nullptr;
    });
    // The answer is an empty optional, not an exception, unlike the case of a missing source.
    EXPECT_EQ(await(service.getCurrentPosition()), std::nullopt);
    EXPECT_FALSE(asked);
}

// Repeated calls must not stack. Of five calls, the first enable inhibits, the second does
// nothing, the first disable releases, the second does nothing, and the last enable inhibits
// again. Destroying the service at the end of the block adds the second release, which makes four
// recorded calls.
TEST(ScreenWakelockService, InhibitsOnceAndReleasesItsOwnLock) {
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(screenSaver.registered) << "needs a session bus (run under dbus-run-session)";
    {
        ScreenWakelockServiceImpl wakeLock(screenSaver.serviceName);
        await(wakeLock.enableWakeLock());
        await(wakeLock.enableWakeLock());
        await(wakeLock.disableWakeLock());
        await(wakeLock.disableWakeLock());
        await(wakeLock.enableWakeLock());
    }
    // The lock still held goes with its owner.
    ASSERT_TRUE(testing_support::runUntil([&] { return screenSaver.calls.size() == 4; }));
    EXPECT_EQ(screenSaver.calls,
              QStringList({QStringLiteral("Inhibit Trellune: Viewing messages"), QStringLiteral("UnInhibit 42"),
                           QStringLiteral("Inhibit Trellune: Viewing messages"), QStringLiteral("UnInhibit 42")}));

    // The reason is given in the language shown.
    screenSaver.calls.clear();
    {
        // Declared before the service and so destroyed after it, which keeps German in force for
        // the service's whole life.
        const testing_support::ShownLanguage german("de");
        ScreenWakelockServiceImpl wakeLock(screenSaver.serviceName);
        await(wakeLock.enableWakeLock());
        await(wakeLock.disableWakeLock());
    }
    // No waiting is needed here: the release was awaited inside the block, and the destructor has
    // no lock left to give back.
    EXPECT_EQ(screenSaver.calls, QStringList({QStringLiteral("Inhibit Trellune: Nachrichten werden angezeigt"),
                                              QStringLiteral("UnInhibit 42")}));
}

TEST(ScreenWakelockService, WithoutAScreenSaverNothingFailsAndNoLockIsHeld) {
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(screenSaver.registered) << "needs a session bus (run under dbus-run-session)";
    // Only the name is given up. The object stays registered on its connection, so taking the name
    // again below is enough to bring the screen saver back.
    ASSERT_TRUE(screenSaver.connection.unregisterService(screenSaver.serviceName));
    ScreenWakelockServiceImpl wakeLock(screenSaver.serviceName);
    // The refused Inhibit throws nothing and leaves no lock behind: once the
    // screen saver is there, there is nothing to release and enabling asks again.
    await(wakeLock.enableWakeLock());
    ASSERT_TRUE(screenSaver.connection.registerService(screenSaver.serviceName));
    await(wakeLock.disableWakeLock());
    await(wakeLock.enableWakeLock());
    await(wakeLock.disableWakeLock());
    // One pair only. Had the refused request been counted as a lock, the first disable would have
    // recorded an extra release, or the second enable would have sent no request.
    EXPECT_EQ(screenSaver.calls,
              QStringList({QStringLiteral("Inhibit Trellune: Viewing messages"), QStringLiteral("UnInhibit 42")}));
}

// The settings program started: the running desktop's own first, then a
// Bluetooth manager of no desktop, then another desktop's; only programs found
// on PATH, each with its fixed arguments; one that fails to start gives way to
// the next.
TEST(BluetoothSettingsService, StartsTheRunningDesktopsOwnSettingsFoundOnPath) {
    // Each case gives the desktops running, the programs installed and those that fail, then the
    // paths tried in order and the arguments of the last try. The order of "installed" carries no
    // meaning: the GNOME case lists its own program last and still expects it to be the only one
    // started.
    const struct {
        const char *name;
        QStringList desktops;
        QStringList installed;
        QStringList failing;
        QStringList started;
        QStringList arguments;
        bool opened;
    } cases[] = {
        {"GNOME",
         {QStringLiteral("ubuntu"), QStringLiteral("GNOME")},
         {QStringLiteral("systemsettings"), QStringLiteral("blueman-manager"), QStringLiteral("gnome-control-center")},
         {},
         {QStringLiteral("/usr/bin/gnome-control-center")},
         {QStringLiteral("bluetooth")},
         true},
        {"KDE",
         {QStringLiteral("KDE")},
         {QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings")},
         {},
         {QStringLiteral("/usr/bin/systemsettings")},
         {QStringLiteral("kcm_bluetooth")},
         true},
        {"a desktop without settings of its own",
         {QStringLiteral("XFCE")},
         {QStringLiteral("gnome-control-center"), QStringLiteral("blueman-manager")},
         {},
         {QStringLiteral("/usr/bin/blueman-manager")},
         {},
         true},
        {"another desktop's settings as the last resort",
         {},
         {QStringLiteral("gnome-control-center")},
         {},
         {QStringLiteral("/usr/bin/gnome-control-center")},
         {QStringLiteral("bluetooth")},
         true},
        {"a program that fails to start",
         {QStringLiteral("GNOME")},
         {QStringLiteral("gnome-control-center"), QStringLiteral("blueman-manager")},
         {QStringLiteral("gnome-control-center")},
         {QStringLiteral("/usr/bin/gnome-control-center"), QStringLiteral("/usr/bin/blueman-manager")},
         {},
         true},
        {"none installed", {QStringLiteral("GNOME")}, {}, {}, {}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList started;
        QStringList arguments;
        BluetoothSettingsServiceImpl settings(
            c.desktops,
            [&c](const QString &program) {
                // An empty path tells the service that the program is not on PATH, and such a
                // program must never appear among those started.
                return c.installed.contains(program) ? QStringLiteral("/usr/bin/") + program : QString();
            },
            [&](const QString &path, const QStringList &given) {
                // Every attempt adds its path, while the arguments are overwritten. When the GNOME
                // program fails and blueman-manager follows, two paths remain but only the second
                // program's empty argument list.
                started << path;
                arguments = given;
                // Takes the part after the last slash, so "/usr/bin/gnome-control-center" is
                // looked up among the failing programs as "gnome-control-center".
                return !c.failing.contains(path.section(QLatin1Char('/'), -1));
            });
        EXPECT_EQ(settings.openBluetoothSettings(), c.opened);
        EXPECT_EQ(started, c.started);
        if (c.opened) {
            EXPECT_EQ(arguments, c.arguments);
        }
    }
}

TEST(FilePickerService, AnswersThePickedPathNoneOnCancelAndShowsFailures) {
    // The picker is made before any presenter exists and is used throughout, so it has to look for
    // the presenter at each pick, not once when constructed.
    FilePickerServiceImpl picker;
    EXPECT_EQ(await(picker.pickImage()), std::nullopt);

    RecordingDialogPresenter presenter;
    // A presenter without a script picks nothing, which gives the same answer as having no
    // presenter.
    EXPECT_EQ(await(picker.pickImage()), std::nullopt);
    presenter.imagePickScript = []() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("/tmp/qr.png");
    };
    EXPECT_EQ(await(picker.pickImage()), QStringLiteral("/tmp/qr.png"));
    EXPECT_TRUE(presenter.messageBars.empty());
    presenter.imagePickScript = []() -> QCoro::Task<std::optional<QString>> {
        // The co_return below is never reached, but it makes the lambda a coroutine. The exception
        // is therefore carried by the task and surfaces when the picker awaits it, not when the
        // script is called.
        throw std::runtime_error("file dialog unavailable");
        co_return std::nullopt;
    };
    EXPECT_EQ(await(picker.pickImage()), std::nullopt);
    // Asserted rather than expected, because the next line reads the first element and must not
    // run on an empty list.
    ASSERT_EQ(presenter.messageBars.size(), 1u);
    EXPECT_EQ(presenter.messageBars[0].message, QStringLiteral("file dialog unavailable"));
}

#include "platform_services_test.moc"
