#pragma once

#include "navigation/dialog_util.h"
#include "preferences/preference_store.h"
#include "support/drawn_frame.h"
#include "support/test_support.h"
#include "support/warning_capture.h"
#include "ui/app_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

// A test of the application's root view (App.qml) in a window of its own,
// over the GoogleTest fixture `Base`: its settings in a temporary folder, an
// English (US) system locale, the Material style, and every Qt warning
// recorded from before the view loads.
template <typename Base> class RootWindowTest : public Base {
protected:
    // Only stops a test that has already failed.
    static constexpr std::chrono::seconds giveUp{20};

    // Loads the root view with `properties` and waits until its window is
    // exposed and has drawn a frame; a valid `size` is the window's.
    void openRootWindow(const QVariantMap &properties, QSize size = {}) {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        AppState::setSystemLocaleForTesting(AppLocale(QStringLiteral("en"), QStringLiteral("US")));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        warnings = std::make_unique<WarningCapture>();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setInitialProperties(properties);
        engine->load(QUrl(QStringLiteral("qrc:/Trellune/App.qml")));
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        if (size.isValid()) window->resize(size);
        ASSERT_TRUE(testing_support::runUntil([&] { return window->isExposed(); }));
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window, giveUp));
    }

    // A confirmation asked as the application asks it: its buttons once its
    // dialog has opened, and the answer once given (shared with the question,
    // which may answer after the test has returned).
    struct Confirmation {
        struct Answer {
            bool value = true;
            bool given = false;
        };
        std::shared_ptr<Answer> answer = std::make_shared<Answer>();
        QCoro::Task<void> asking;
        QQuickItem *confirm = nullptr;
        QQuickItem *cancel = nullptr;
    };

    // Asks to confirm `message` under `title`, with the default buttons, and
    // waits until the dialog is open.
    void askConfirmation(Confirmation &confirmation, const QString &message, const QString &title) {
        confirmation.asking = [](std::shared_ptr<typename Confirmation::Answer> answer, QString message,
                                 QString title) -> QCoro::Task<void> {
            answer->value = co_await DialogUtil::showConfirmDialog(message, title);
            answer->given = true;
        }(confirmation.answer, message, title);
        ASSERT_TRUE(testing_support::runUntil(
            [&] {
                confirmation.confirm = window->findChild<QQuickItem *>(QStringLiteral("confirmButton"));
                confirmation.cancel = window->findChild<QQuickItem *>(QStringLiteral("cancelButton"));
                QQuickItem *confirm = confirmation.confirm;
                return confirm && confirmation.cancel && confirm->isVisible() && confirm->opacity() == 1.0 &&
                       confirm->height() > 0;
            },
            giveUp));
        QObject *dialog = confirmation.confirm;
        while (dialog && !dialog->inherits("QQuickPopup"))
            dialog = dialog->parent();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(testing_support::runUntil([&] { return dialog->property("opened").toBool(); }, giveUp));
    }

    void TearDown() override {
        engine.reset();
        // Rows the view let go are deleted on a later turn, which the
        // application's event loop gives them and these tests do not: a row
        // left alive would keep its timers running into later tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        warnings.reset();
        AppState::setSystemLocaleForTesting(std::nullopt);
        Base::TearDown();
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    std::unique_ptr<WarningCapture> warnings;

private:
    QTemporaryDir _folder;
};
