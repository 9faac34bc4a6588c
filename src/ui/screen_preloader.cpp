/*
 * Loads the views one after another, then builds and discards the samples one after another,
 * driven by callbacks on the event loop. start() enters loadNext(), which is called again from a
 * component's status signal until the views are used up, and then hands over to buildNext(). That
 * method clears away the sample before, starts the next one and is queued again once it is ready
 * or has failed. The number of components and the counter _built mark the position in the two
 * lists.
 */
#include "ui/screen_preloader.h"

#include "database/rows/channel_message.h"
#include "database/rows/contact_message.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>

#include <functional>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(preloadLog, "trellune.preload")

QUrl viewUrl(const char *name) { return QUrl(QStringLiteral("qrc:/Trellune/%1.qml").arg(QLatin1String(name))); }
} // namespace

// One sample's building; `done` runs once it is built or has failed.
class ScreenPreloader::Build : public QQmlIncubator {
public:
    Build(IncubationMode mode, std::function<void()> done) : QQmlIncubator(mode), _done(std::move(done)) {}

protected:
    void statusChanged(Status status) override {
        // This runs inside the incubator's own status change, so the callback must not destroy the
        // incubator directly; it only queues buildNext().
        if (status == Ready || status == Error) _done();
    }

private:
    std::function<void()> _done;
};

QList<QUrl> ScreenPreloader::applicationViews() {
    // The conversations, the discover list and the remote console (its
    // screen loads the console's view from its own file).
    QList<QUrl> views;
    for (const char *view : {"ChannelMessagesScreen", "ContactMessagesScreen", "DiscoverScreen", "ContactScreen",
                             "ContactCommandLineScreen", "CommandLineWidget"})
        views.append(viewUrl(view));
    return views;
}

QList<ScreenPreloader::Sample> ScreenPreloader::applicationSamples() {
    // A received and an own message of each conversation, as their rows
    // show them, with the dividers and the highlight between rows.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString text = QStringLiteral("Sample message");
    ContactMessage received;
    received.text_ = text;
    received.timestamp = now;
    // The sender's time is in whole seconds, the row's in milliseconds: 1700000000123 becomes
    // 1700000000.
    received.senderTimestamp = now / 1000;
    received.pathLen = 1;
    ContactMessage sent = received;
    sent.status = QStringLiteral("delivered");
    sent.attempt = 0;
    ChannelMessage heard;
    heard.from = QStringLiteral("Sample");
    heard.text_ = text;
    heard.timestamp = now;
    heard.senderTimestamp = now / 1000;
    heard.pathLen = 1;
    ChannelMessage own = heard;
    own.repeatsHeardCount = 1;
    const auto row = [](const QVariant &message, bool isOutgoing) {
        return QVariantMap{{QStringLiteral("message"), message},
                           {QStringLiteral("isOutgoing"), isOutgoing},
                           {QStringLiteral("showActions"), true}};
    };
    return {
        {viewUrl("ContactMessageWidget"), row(QVariant::fromValue(received), false)},
        {viewUrl("ContactMessageWidget"), row(QVariant::fromValue(sent), true)},
        {viewUrl("ChannelMessageWidget"), row(QVariant::fromValue(heard), false)},
        {viewUrl("ChannelMessageWidget"), row(QVariant::fromValue(own), true)},
        {viewUrl("MessagesDateDivider"), {{QStringLiteral("milliseconds"), double(now)}}},
        {viewUrl("NewMessagesDivider"), {}},
        {viewUrl("HighlightWidget"), {{QStringLiteral("isHighlighted"), true}}},
    };
}

ScreenPreloader::ScreenPreloader(QQmlEngine &engine, QList<QUrl> views, QList<Sample> samples, QObject *parent)
    : QObject(parent), _engine(engine), _views(std::move(views)), _samples(std::move(samples)) {}

ScreenPreloader::~ScreenPreloader() {
    // An incubator does not delete an object that is ready, so a sample built but not yet cleared
    // by buildNext() is deleted here.
    if (_building && _building->isReady()) delete _building->object();
    _building.reset();
}

void ScreenPreloader::start() {
    if (_started) return;
    _started = true;
    loadNext();
}

void ScreenPreloader::loadNext() {
    // The number of components is the index of the next view: with two kept, the third is added
    // and loads _views.at(2). Failed components stay in the list too, as dropping one would shift
    // that index. A view that is done at once lets the loop go on without waiting.
    while (_components.size() < size_t(_views.size())) {
        auto component = std::make_unique<QQmlComponent>(&_engine);
        QQmlComponent *loading = component.get();
        _components.push_back(std::move(component));
        loading->loadUrl(_views.at(qsizetype(_components.size() - 1)), QQmlComponent::Asynchronous);
        if (loading->isLoading()) {
            connect(loading, &QQmlComponent::statusChanged, this, [this, loading](QQmlComponent::Status status) {
                if (status == QQmlComponent::Loading) return;
                // Disconnected before going on, so that this component cannot set off a second
                // loadNext().
                disconnect(loading, nullptr, this, nullptr);
                loadNext();
            });
            return;
        }
    }
    buildNext();
}

void ScreenPreloader::buildNext() {
    // Null on the first call and after a sample whose component failed; otherwise the sample that
    // has just ended.
    if (_building) {
        if (_building->isReady()) delete _building->object();
        // _built already stands one past the sample that ended: after the first it is 1, and the
        // log reads entry 0.
        if (_building->isError())
            qCWarning(preloadLog) << "A sample of" << _samples.at(_built - 1).view << "failed:" << _building->errors();
        _building.reset();
        _sampleComponent.reset();
    }
    if (_built == _samples.size()) {
        // Set before the signal, so that a slot asking isFinished() gets true. Without samples and
        // with no view to wait for, this happens before start() returns.
        _finished = true;
        Q_EMIT finished();
        return;
    }
    // Counted before the outcome is known, so a failed sample is passed over instead of tried
    // again.
    const Sample &sample = _samples.at(_built++);
    // Its types were loaded with the views, or load now.
    _sampleComponent = std::make_unique<QQmlComponent>(&_engine, sample.view);
    if (!_sampleComponent->isReady()) {
        qCWarning(preloadLog) << "A sample of" << sample.view << "failed:" << _sampleComponent->errors();
        QMetaObject::invokeMethod(this, &ScreenPreloader::buildNext, Qt::QueuedConnection);
        return;
    }
    // Without a window's controller an incubation would never go on: the
    // sample is then built at once.
    const auto mode =
        _engine.incubationController() ? QQmlIncubator::Asynchronous : QQmlIncubator::AsynchronousIfNested;
    // When the sample is built at once, the callback comes while create() below is still running;
    // queueing lets create() return before buildNext() destroys the incubator.
    _building = std::make_unique<Build>(
        mode, [this] { QMetaObject::invokeMethod(this, &ScreenPreloader::buildNext, Qt::QueuedConnection); });
    // Given before create(), which applies them while it builds the object.
    _building->setInitialProperties(sample.properties);
    _sampleComponent->create(*_building);
}
