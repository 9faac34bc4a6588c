#include "api/api.h"
#include "database/rows/contact.h"
#include "manager/ble_manager.h"
#include "navigation/dialog_choice.h"
#include "navigation/dialog_util.h"
#include "navigation/navigation_util.h"
#include "navigation/navigator.h"
#include "navigation/screen_registry.h"
#include "preferences/preference_store.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "screens/connect/connect_screen_state.h"
#include "screens/onboard/setup_screen_state.h"
#include "support/accessibility_walk.h"
#include "support/drawn_frame.h"
#include "support/fake_ble_central.h"
#include "support/https_test_server.h"
#include "support/test_support.h"
#include "support/warning_capture.h"
#include "ui/app_start_up_steps.h"
#include "ui/app_state.h"
#include "ui/navigator_stack.h"

#include "navigation/contact_sharing.h"
#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {

QString problemsText(const QList<testing_support::AccessibilityProblem> &problems) {
    QStringList lines;
    for (const auto &problem : problems)
        lines.append(problem.element + QStringLiteral(": ") + problem.problem);
    return lines.join(QLatin1Char('\n'));
}

// Every element and screen of the module, shown in a window and read as a
// screen reader reads it.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        AppState::setSystemLocaleForTesting(AppLocale(QStringLiteral("en"), QStringLiteral("US")));
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        QAccessible::setActive(true);
        _warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
    void TearDown() override {
        engine.reset();
        _warnings.reset();
        AppState::setSystemLocaleForTesting(std::nullopt);
    }

    void load(const QUrl &url) {
        engine->load(url);
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        window->resize(800, 900);
        ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
    }

    void loadRootView() {
        engine->setInitialProperties({{QStringLiteral("appTheme"), QStringLiteral("light")}});
        load(QUrl(QStringLiteral("qrc:/Trellune/App.qml")));
    }

    // Waits until the item or popup of that object name is shown: a popup
    // opened, an item visible at full opacity, the screen stack at rest; then
    // until a frame has laid out what it shows.
    void waitForShown(const char *objectName) {
        const auto shown = [&] {
            QObject *named = window->findChild<QObject *>(QString::fromLatin1(objectName));
            if (!named) return false;
            if (named->metaObject()->indexOfProperty("opened") >= 0) return named->property("opened").toBool();
            auto *item = qobject_cast<QQuickItem *>(named);
            return item && item->isVisible() && item->opacity() == 1.0;
        };
        const auto stackAtRest = [&] {
            auto *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
            return !stack || !stack->property("busy").toBool();
        };
        ASSERT_TRUE(testing_support::runUntil([&] { return shown() && stackAtRest(); }, 10s)) << objectName;
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    std::unique_ptr<WarningCapture> _warnings;

private:
    QTemporaryDir _folder;
};

struct LabelChoice : DialogChoice {
    QString text;
    QString label() const override { return text; }
};

QCoro::Task<void> askSingleChoice() {
    QList<LabelChoice> items(2);
    items[0].text = QStringLiteral("First");
    items[1].text = QStringLiteral("Second");
    co_await DialogUtil::showSingleChoiceDialog(items, QStringLiteral("Pick"), true, QStringLiteral("Choice"));
}

// A machine without Bluetooth, as this one, without the warning QtBluetooth
// prints when it finds no Bluetooth service; the configuration that the
// connect screen's Bluetooth tab and the suggested settings page refresh
// comes from nowhere.
QCoro::Task<void> withoutBluetoothOrWebService() {
    static FakeBleCentral noBluetooth;
    noBluetooth.setSupported(false);
    BleManager::setCentral(&noBluetooth);
    co_await API::baseUrlPreference().set(
        QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort()));
}

QCoro::Task<void> openSetupScreen() {
    co_await Navigator::instance().open<SetupScreenState>({.publicKey = QByteArray(32, 'k')});
}

// A companion setup link with every kind of item, as a scanned code opens it.
QCoro::Task<void> openCompanionSetupLink() {
    const QString json =
        QStringLiteral(
            R"({"title":"Club","description":"Our mesh","website":"https://club.example",)"
            R"("radio_settings":{"title":"EU","description":"Narrow","frequency":"869.525","spreading_factor":"11",)"
            R"("bandwidth":"250","coding_rate":"5","network_settings":{"path_hash_size":2}},)"
            R"("channels":[{"name":"#club","secret":"00112233445566778899aabbccddeeff"}],)"
            R"("contacts":[{"type":2,"name":"Hill","public_key":")") +
        QString(64, QLatin1Char('c')) + QStringLiteral(R"("}]})");
    co_await NavigationUtil::navigateToDeepLink(QStringLiteral("trellune://companion-setup/v1?json=") +
                                                QString::fromLatin1(QUrl::toPercentEncoding(json)));
}

// What each case opens in the root view before the tree is read, and the item
// or popup that shows once it is open.
struct RootViewScene {
    const char *name;
    std::function<QCoro::Task<void>()> open;
    const char *shownItem;
};

void PrintTo(const RootViewScene &scene, std::ostream *out) { *out << scene.name; }

const RootViewScene rootViewScenes[] = {
    {"home page", [] { return []() -> QCoro::Task<void> { co_return; }(); }, "appBarTitle"},
    {"message bar", [] { return DialogUtil::showErrorMessage(QStringLiteral("Could not reach the radio")); },
     "messageBar"},
    {"confirmation",
     [] {
         return []() -> QCoro::Task<void> {
             co_await DialogUtil::showConfirmDialog(QStringLiteral("Delete all messages?"), QStringLiteral("Delete"));
         }();
     },
     "confirmButton"},
    {"information", [] { return DialogUtil::showInfoDialog(QStringLiteral("About"), QStringLiteral("Text")); },
     "infoDialog"},
    {"text prompt",
     [] {
         return []() -> QCoro::Task<void> {
             co_await DialogUtil::showTextInputDialog(QStringLiteral("Rename"), QStringLiteral("Name"),
                                                      QStringLiteral("Hiker"));
         }();
     },
     "textInputDialog"},
    {"single choice", [] { return askSingleChoice(); }, "singleChoiceDialog"},
    {"add contact", [] { return DialogUtil::showAddContactDialog(QStringLiteral("Hiker"), QByteArray(32, '\x42'), 1); },
     "addContactDialog"},
    {"connect screen",
     [] {
         return []() -> QCoro::Task<void> {
             co_await withoutBluetoothOrWebService();
             co_await Navigator::instance().open<ConnectScreenState>({});
         }();
     },
     "tabStack"},
    {"setup screen", [] { return openSetupScreen(); }, "setupPages"},
    {"companion setup link", [] { return openCompanionSetupLink(); }, "presetCard"},
    {"share sheet",
     [] {
         Contact contact;
         contact.publicKey = QByteArray(32, '\x42');
         contact.type = 1;
         contact.advName = QStringLiteral("Hiker one");
         return ContactSharing::shareContact(contact);
     },
     "shareRows"},
};

} // namespace

TEST_F(AccessibilityTest, EverySmallElementHasANameAndTheKeyboardReachesIt) {
    // The suggested settings page asks the web service, which is nowhere here.
    testing_support::await(
        API::baseUrlPreference().set(QStringLiteral("https://127.0.0.1:%1/api/").arg(testing_support::closedPort())));
    load(QUrl::fromLocalFile(QStringLiteral(TRELLUNE_TEST_QML_DIR "/Gallery.qml")));
    const auto problems = testing_support::findAccessibilityProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << problemsText(problems).toStdString();
    EXPECT_FALSE(testing_support::accessibleNames(window).isEmpty());
}

class RootViewAccessibilityTest : public AccessibilityTest, public ::testing::WithParamInterface<RootViewScene> {};

TEST_P(RootViewAccessibilityTest, EveryControlHasANameAndTheKeyboardReachesIt) {
    loadRootView();
    auto opening = GetParam().open();
    ASSERT_NO_FATAL_FAILURE(waitForShown(GetParam().shownItem));
    const auto problems = testing_support::findAccessibilityProblems(window);
    EXPECT_TRUE(problems.isEmpty()) << problemsText(problems).toStdString();
    EXPECT_TRUE(_warnings->isEmpty()) << _warnings->text();
}

INSTANTIATE_TEST_SUITE_P(Scenes, RootViewAccessibilityTest, ::testing::ValuesIn(rootViewScenes), [](const auto &info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toStdString();
});

// Every screen the interface can open, pushed on the root view's stack with
// the state its default arguments make: it loads without a QML warning, a
// screen reader finds a name for every control, and it leaves with its state.
TEST_F(AccessibilityTest, EveryRegisteredScreenLoadsAndNamesItsControls) {
    loadRootView();
    auto *host = window->findChild<NavigatorStack *>();
    ASSERT_TRUE(host);
    QObject *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
    ASSERT_TRUE(stack);
    // The registry is filled as the interface's code is loaded.
    ASSERT_TRUE(ScreenRegistry::find(QStringLiteral("RenameContactScreen")));
    testing_support::await(withoutBluetoothOrWebService());
    quint64 id = 1'000'000;
    for (const ScreenRegistration *screen : ScreenRegistry::all()) {
        SCOPED_TRACE(screen->name.toStdString());
        std::unique_ptr<QObject> made = screen->sample();
        const QPointer<QObject> state = made.get();
        host->pushScreen(++id, Route{screen->name, QLatin1Char('/') + screen->name, {}}, std::move(made));
        ASSERT_TRUE(testing_support::runUntil([&] {
            auto *page = stack->property("currentItem").value<QQuickItem *>();
            // A page built in stages is walked once every section is there.
            return page && page->property("screenState").value<QObject *>() == state &&
                   !stack->property("busy").toBool() && !page->property("building").toBool();
        }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
        const auto problems = testing_support::findAccessibilityProblems(window);
        EXPECT_TRUE(problems.isEmpty()) << problemsText(problems).toStdString();
        // Each pushed screen offers its way back by name: the back action, or
        // for a sheet the dismissal that closes it.
        const QStringList names = testing_support::accessibleNames(window);
        const QString way =
            screen->name.endsWith(QLatin1String("Sheet")) ? R::strings().dismiss() : R::strings().back();
        EXPECT_TRUE(names.contains(way)) << names.join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(host->popScreen());
        EXPECT_TRUE(testing_support::runUntil([&] { return state.isNull(); }));
        EXPECT_TRUE(_warnings->isEmpty()) << _warnings->text();
    }
}

// The QML files that the root view's scenes above show, the screens of the
// registry and the views those screens are made of; every other view of the
// module is an element of the gallery. A new view joins one or the other.
const QStringList viewsShownByTheRootView = {
    QStringLiteral("App"),           QStringLiteral("DialogHost"),        QStringLiteral("MainScreen"),
    QStringLiteral("MessageBar"),    QStringLiteral("ContactShareSheet"), QStringLiteral("ConnectScreen"),
    QStringLiteral("ConnectBleTab"), QStringLiteral("ConnectUsbTab"),     QStringLiteral("ConnectWifiTab"),
    QStringLiteral("SetupScreen"),   QStringLiteral("ChatsTab"),          QStringLiteral("ContactsTab"),
    QStringLiteral("ChannelsTab"),   QStringLiteral("ImageFileDialog"),   QStringLiteral("WindowTheme"),
};

TEST_F(AccessibilityTest, EveryViewOfTheModuleIsWalked) {
    QFile gallery(QStringLiteral(TRELLUNE_TEST_QML_DIR "/Gallery.qml"));
    ASSERT_TRUE(gallery.open(QIODevice::ReadOnly));
    QString walkedText = QString::fromUtf8(gallery.readAll());
    const auto viewText = [](const QString &name) {
        QFile view(QStringLiteral(":/Trellune/%1.qml").arg(name));
        return view.open(QIODevice::ReadOnly) ? QString::fromUtf8(view.readAll()) : QString();
    };
    // A registered screen is walked with the views it is made of, and theirs.
    for (const ScreenRegistration *screen : ScreenRegistry::all())
        walkedText += viewText(screen->name);
    QStringList names;
    QDirIterator files(QStringLiteral(":/Trellune"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        names.append(QFileInfo(files.next()).completeBaseName());
    // Declared as an object, or loaded from its file.
    const auto usedIn = [](const QString &name, const QString &text) {
        return QRegularExpression(QStringLiteral("\\b%1\\s*\\{|/%1\\.qml\\b").arg(name)).match(text).hasMatch();
    };
    QSet<QString> pieces;
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString &name : std::as_const(names)) {
            if (pieces.contains(name) || ScreenRegistry::find(name) || !usedIn(name, walkedText)) continue;
            pieces.insert(name);
            walkedText += viewText(name);
            grew = true;
        }
    }
    QStringList unwalked;
    for (const QString &name : std::as_const(names)) {
        if (!viewsShownByTheRootView.contains(name) && !ScreenRegistry::find(name) && !usedIn(name, walkedText))
            unwalked.append(name);
    }
    EXPECT_FALSE(names.isEmpty());
    unwalked.removeDuplicates();
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(QStringLiteral(", ")).toStdString();
}

// The walk itself: a control showing only an icon, and a touch area with no
// accessible role, are both reported; named ones are not.
TEST_F(AccessibilityTest, ReportsAnUnnamedIconButtonAndATouchAreaWithoutARole) {
    QQmlComponent component(engine.get());
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        ApplicationWindow {
            width: 300; height: 300; visible: true
            Column {
                ToolButton { objectName: "unnamed"; icon.name: "close" }
                ToolButton { objectName: "named"; text: "Close" }
                Rectangle { objectName: "tappable"; width: 40; height: 40; TapHandler {} }
                Rectangle {
                    width: 40; height: 40
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Refresh"
                    TapHandler {}
                }
                Rectangle {
                    objectName: "backdrop"; width: 40; height: 40
                    MouseArea { anchors.fill: parent; Accessible.ignored: true }
                }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
    const QString problems = problemsText(testing_support::findAccessibilityProblems(window));
    EXPECT_TRUE(problems.contains(QStringLiteral("#unnamed: no name"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("#tappable: touch area without an accessible role")))
        << problems.toStdString();
    EXPECT_FALSE(problems.contains(QStringLiteral("#named"))) << problems.toStdString();
    EXPECT_FALSE(problems.contains(QStringLiteral("backdrop"))) << problems.toStdString();
    EXPECT_EQ(problems.count(QLatin1Char('\n')), 1) << problems.toStdString();
    window = nullptr;
}
