#pragma once

#include <QQuickView>

class QQmlEngine;
class QWindow;

namespace testing_support {

// A view dressed as the application's root window: it carries the Material
// values of WindowTheme (brightness, primary, accent, background and
// foreground) and follows their changes, so that a screen shown in it looks
// as it does in the application rather than in Qt's default colours.
class ThemedView : public QQuickView {
    Q_OBJECT
public:
    ThemedView();
    ThemedView(QQmlEngine *engine, QWindow *parent);

private Q_SLOTS:
    void applyTheme();

private:
    void dress();

    QObject *_windowTheme = nullptr;
};

} // namespace testing_support
