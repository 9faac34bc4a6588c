// The composer and the command-line panel drawn under the test display, over
// the fake radio and a database: keys, taps, right clicks and long presses.
#include "manager/user_operations_fixture.h"
#include "support/drawn_frame.h"
#include "support/pointer_gestures.h"
#include "support/screenshot_path.h"
#include "support/warning_capture.h"
#include "ui/theme.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;
using namespace std::chrono_literals;

namespace {
class ComposerViewsTest : public UserOperationsTest {
protected:
    void SetUp() override {
        UserOperationsTest::SetUp();
        if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
        await(database->insertQuickMessage(QStringLiteral("On my way"), true));
        await(database->insertQuickMessage(QStringLiteral("Not shown"), false));
        await(database->insertQuickMessage(QStringLiteral("Thanks!"), true));
        await(database->insertLocalCommandLineMessage(QStringLiteral("ver"), true));
        await(database->insertLocalCommandLineMessage(QStringLiteral("v1.0 <b>(fake)</b>"), false));
        radio.state().localCliReplies.insert(QStringLiteral("ver"), QStringLiteral("v1.0"));
        warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl::fromLocalFile(QStringLiteral(TRELLUNE_TEST_QML_DIR "/ComposerScene.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
        ASSERT_TRUE(testing_support::runUntil([&] { return chips() == 2 && lines() == 2; }, 20s));
        // The rows the tests tap are laid out.
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
    }
    void TearDown() override {
        engine.reset();
        EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
        warnings.reset();
        UserOperationsTest::TearDown();
    }

    QQuickItem *item(const char *name) {
        auto *found = window->findChild<QQuickItem *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QObject *object(const char *name) {
        auto *found = window->findChild<QObject *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    int count(const char *property) { return window->property(property).toInt(); }
    int chips() {
        auto *list = window->findChild<QQuickItem *>(QStringLiteral("favouriteChips"));
        return list && list->isVisible() ? list->property("count").toInt() : 0;
    }
    int lines() {
        auto *list = window->findChild<QQuickItem *>(QStringLiteral("commandLines"));
        return list ? list->property("count").toInt() : 0;
    }
    QString fieldText() { return item("messageField")->property("text").toString(); }

    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) {
        testing_support::clickItem(window, target, button);
    }
    // Presses until the press-and-hold fires, then lets go.
    void longPress(QQuickItem *target, const std::function<bool()> &held) {
        testing_support::longPressItem(window, target, held);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window, Qt::Key(key), modifiers);
        testing_support::processEvents();
    }
    void type(const QString &text) {
        // Key clicks carrying each character, also those without a key of their own.
        for (const QChar character : text) {
            const Qt::Key key = character.isLetter() && character.unicode() < 128
                                    ? Qt::Key(character.toUpper().unicode())
                                : character == QLatin1Char(' ') ? Qt::Key_Space
                                                                : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, window, key, QString(character), Qt::NoModifier);
        }
        testing_support::processEvents();
    }
    // The delegate of a list at `row`.
    QQuickItem *row(const char *list, int row) {
        QQuickItem *view = item(list);
        QQuickItem *found = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, found), Q_ARG(int, row));
        EXPECT_TRUE(found) << list << row;
        return found;
    }
    bool menuOpen() { return object("lineMenu")->property("opened").toBool(); }
    bool menuShown() { return object("lineMenu")->property("visible").toBool(); }
    bool sendAgainShown() { return item("sendLineAgain")->isVisible(); }
    void closeMenu() {
        QMetaObject::invokeMethod(object("lineMenu"), "close");
        ASSERT_TRUE(testing_support::runUntil([&] { return !object("lineMenu")->property("visible").toBool(); }));
    }
    void screenshot(const char *name) {
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window));
        window->grabWindow().save(
            testing_support::screenshotPath(QStringLiteral("shared-elements"), QString::fromLatin1(name)));
    }

    std::unique_ptr<WarningCapture> warnings;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

TEST_F(ComposerViewsTest, MentionsAreSuggestedAboveTheFieldAndInsertedWithTheCursorAfterTheBlank) {
    click(item("messageField"));
    type(QStringLiteral("hi @bo"));
    QQuickItem *suggestions = item("mentionSuggestions");
    ASSERT_TRUE(testing_support::runUntil([&] { return suggestions->isVisible(); }));
    // Bob and Jimbo, on a card above the input row.
    EXPECT_LT(suggestions->mapToScene({0, suggestions->height()}).y(), item("messageField")->mapToScene({0, 0}).y());
    screenshot("composer-mentions");
    click(row("mentionList", 0));
    EXPECT_EQ(fieldText(), QStringLiteral("hi @[Bob] "));
    EXPECT_EQ(item("messageField")->property("cursorPosition").toInt(), 10);
    EXPECT_FALSE(suggestions->isVisible());
    // Typing goes on after the blank.
    type(QStringLiteral("ok"));
    EXPECT_EQ(fieldText(), QStringLiteral("hi @[Bob] ok"));
}

TEST_F(ComposerViewsTest, EnterSendsAndShiftEnterBreaksTheLine) {
    click(item("messageField"));
    type(QStringLiteral("hi"));
    key(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("there"));
    EXPECT_EQ(fieldText(), QStringLiteral("hi\nthere"));
    EXPECT_EQ(count("sendCount"), 0);
    key(Qt::Key_Return);
    EXPECT_EQ(count("sendCount"), 1);
    EXPECT_EQ(fieldText(), QStringLiteral("hi\nthere"));
    click(item("sendButton"));
    EXPECT_EQ(count("sendCount"), 2);
    // A right click on the send button is its long press.
    click(item("sendButton"), Qt::RightButton);
    EXPECT_EQ(count("longPressCount"), 1);
    EXPECT_EQ(count("sendCount"), 2);
}

TEST_F(ComposerViewsTest, ChipsSetTheTextAndTheCounterTurnsRedOverTheBudget) {
    click(row("favouriteChips", 1));
    EXPECT_EQ(fieldText(), QStringLiteral("Thanks!"));
    EXPECT_GT(count("editCount"), 0);
    QQuickItem *counter = item("byteCounter");
    EXPECT_EQ(counter->property("text").toString(), QStringLiteral("7/40"));
    EXPECT_NE(counter->property("color").value<QColor>(), Theme::instance()->failure());
    click(item("messageField"));
    key(Qt::Key_End);
    // Thirty-two characters of two bytes each: within the field's 40
    // characters, over the 40 bytes.
    type(QString(32, QChar(0xE9)));
    EXPECT_EQ(counter->property("text").toString(), QStringLiteral("71/40"));
    EXPECT_EQ(counter->property("color").value<QColor>(), Theme::instance()->failure());
    // The field takes no more than 40 characters.
    type(QStringLiteral("abcdef"));
    EXPECT_EQ(fieldText().size(), 40);
    screenshot("composer-over-budget");
}

TEST_F(ComposerViewsTest, TheAttachMenuOpensAboveItsButton) {
    click(item("attachButton"));
    QObject *menu = item("attachButton")->findChild<QObject *>(QStringLiteral("popupMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(testing_support::runUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(menu->property("count").toInt(), 6);
    screenshot("composer-attach-menu");
    // My Current Position, as the radio reports it.
    radio.state().advertLatitude = 47123456;
    radio.state().advertLongitude = 8654321;
    QQuickItem *position = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, position), Q_ARG(int, 1));
    click(position);
    EXPECT_TRUE(testing_support::runUntil([&] { return fieldText() == QStringLiteral("47.123456,8.654321"); }));
    // My Contact Info does not fit the 40 bytes.
    ASSERT_TRUE(testing_support::runUntil([&] { return !menu->property("visible").toBool(); }));
    click(item("attachButton"));
    ASSERT_TRUE(testing_support::runUntil([&] { return menu->property("opened").toBool(); }));
    QQuickItem *contact = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, contact), Q_ARG(int, 0));
    click(contact);
    ASSERT_TRUE(testing_support::runUntil([&] { return !presenter.messageBars.empty(); }));
    EXPECT_EQ(presenter.messageBars.back().message, QStringLiteral("Message too long"));
    EXPECT_EQ(fieldText(), QStringLiteral("47.123456,8.654321"));
}

TEST_F(ComposerViewsTest, CommandLinesOpenTheirMenuOnRightClickAndLongPress) {
    // The reply's markup is shown as it came.
    EXPECT_EQ(row("commandLines", 1)->property("text").toString(), QStringLiteral("v1.0 <b>(fake)</b>"));
    click(row("commandLines", 0), Qt::RightButton);
    ASSERT_TRUE(testing_support::runUntil([&] { return menuOpen(); }));
    EXPECT_TRUE(sendAgainShown());
    screenshot("command-line-menu");
    closeMenu();
    // A reply offers Copy alone; a long press opens the same menu.
    longPress(row("commandLines", 1), [&] { return menuOpen(); });
    EXPECT_FALSE(sendAgainShown());
    closeMenu();
    // A plain tap does nothing.
    click(row("commandLines", 0));
    // Checks that no menu opens.
    testing_support::processEvents(50ms);
    EXPECT_FALSE(menuShown());

    click(row("commandLines", 0), Qt::RightButton);
    ASSERT_TRUE(testing_support::runUntil([&] { return menuOpen(); }));
    click(item("sendLineAgain"));
    ASSERT_TRUE(testing_support::runUntil([&] { return lines() == 4; }));
    EXPECT_EQ(radio.receivedFrames(66).size(), 1);
}

TEST_F(ComposerViewsTest, TheCommandInputSendsOnEnterAndEmpties) {
    click(item("commandInput"));
    type(QStringLiteral("ver"));
    key(Qt::Key_Return);
    ASSERT_TRUE(testing_support::runUntil([&] { return lines() == 4; }));
    EXPECT_EQ(item("commandInput")->property("text").toString(), QString());
    screenshot("command-line");
}
} // namespace
