#pragma once

#include "heard_paths_screen_state.h"

#include <QtQml/qqmlregistration.h>

// The paths by which the own radio heard a received message.
class HeardViaScreenState : public HeardPathsScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HeardViaScreenState(QObject *parent = nullptr);

    Q_INVOKABLE void open(qint64 channelMessageId, const QString &senderName);

    QString title() const override;
    QString senderName() const { return _senderName; }
    // Heard-via entries, as the screen titles them (the fallback stays English).
    QString entryTitle(const HeardPathEntry &entry) const;

protected:
    QVariantMap rowFor(const HeardPathEntry &entry) const override;
    QVariantMap pathArguments(const HeardPathEntry &entry) const override;

private:
    QString _senderName;
};
