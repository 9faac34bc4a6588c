#include "ui/screen_preloader.h"

#include <QQmlComponent>
#include <QQmlEngine>

QList<QUrl> ScreenPreloader::applicationViews() {
    // The conversations, the discover list and the remote console (its
    // screen loads the console's view from its own file).
    QList<QUrl> views;
    for (const char *view : {"ChannelMessagesScreen", "ContactMessagesScreen", "DiscoverScreen", "ContactScreen",
                             "ContactCommandLineScreen", "CommandLineWidget"})
        views.append(QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(view))));
    return views;
}

ScreenPreloader::ScreenPreloader(QQmlEngine &engine, QList<QUrl> views, QObject *parent)
    : QObject(parent), _engine(engine), _views(std::move(views)) {}

ScreenPreloader::~ScreenPreloader() = default;

void ScreenPreloader::start() {
    if (_started) return;
    _started = true;
    loadNext();
}

void ScreenPreloader::loadNext() {
    while (_components.size() < size_t(_views.size())) {
        auto component = std::make_unique<QQmlComponent>(&_engine);
        QQmlComponent *loading = component.get();
        _components.push_back(std::move(component));
        loading->loadUrl(_views.at(qsizetype(_components.size() - 1)), QQmlComponent::Asynchronous);
        if (loading->isLoading()) {
            connect(loading, &QQmlComponent::statusChanged, this, [this, loading](QQmlComponent::Status status) {
                if (status == QQmlComponent::Loading) return;
                disconnect(loading, nullptr, this, nullptr);
                loadNext();
            });
            return;
        }
    }
    _finished = true;
    Q_EMIT finished();
}
