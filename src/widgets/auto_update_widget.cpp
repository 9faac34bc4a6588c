/*
 * Builds an item from a component and replaces it on completion, at each timer tick and when the
 * component changes. The element's implicit size follows that of the built content.
 */
#include "widgets/auto_update_widget.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QtQml/qqml.h>

AutoUpdateWidget::AutoUpdateWidget(QQuickItem *parent) : QQuickItem(parent) {
    _timer.setInterval(defaultPeriodMs);
    connect(&_timer, &QTimer::timeout, this, &AutoUpdateWidget::rebuild);
}

// `_content` is a QPointer, so the delete acts on null when the content has already gone.
AutoUpdateWidget::~AutoUpdateWidget() {
    _timer.stop();
    delete _content.data();
}

void AutoUpdateWidget::setPeriod(int period) {
    if (period == _timer.interval()) return;
    _timer.setInterval(period);
    Q_EMIT periodChanged();
}

void AutoUpdateWidget::setBuilder(QQmlComponent *builder) {
    if (builder == _builder) return;
    _builder = builder;
    Q_EMIT builderChanged();
    // Before completion nothing is built; `componentComplete` makes the first build.
    if (isComponentComplete()) rebuild();
}

void AutoUpdateWidget::componentComplete() {
    QQuickItem::componentComplete();
    rebuild();
    _timer.start();
}

void AutoUpdateWidget::rebuild() {
    QQmlContext *context = nullptr;
    if (_builder) {
        context = _builder->creationContext() ? _builder->creationContext() : qmlContext(this);
        // The context went before this element: a list's row that was let go
        // and waits to be deleted. Nothing it builds would ever be shown.
        if (!context || !context->isValid()) {
            _timer.stop();
            return;
        }
    }
    // Reached only with a valid context or no builder, so the early return above keeps the old
    // content.
    delete _content.data();
    _content = nullptr;
    QObject *made = nullptr;
    if (_builder) made = _builder->beginCreate(context);
    if (made) {
        _content = qobject_cast<QQuickItem *>(made);
        if (_content) {
            // Parents are set between `beginCreate` and `completeCreate`, so the content has its
            // place before its creation finishes.
            _content->setParent(this);
            _content->setParentItem(this);
            connect(_content, &QQuickItem::implicitWidthChanged, this, &AutoUpdateWidget::takeContentSize);
            connect(_content, &QQuickItem::implicitHeightChanged, this, &AutoUpdateWidget::takeContentSize);
        }
        _builder->completeCreate();
        // A root that is no QQuickItem cannot be shown and was given no parent to delete it.
        if (!_content) delete made;
    }
    takeContentSize();
    Q_EMIT contentChanged();
}

void AutoUpdateWidget::takeContentSize() {
    setImplicitSize(_content ? _content->implicitWidth() : 0, _content ? _content->implicitHeight() : 0);
}
