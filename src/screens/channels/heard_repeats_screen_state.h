#pragma once

#include "heard_paths_screen_state.h"

#include <QtQml/qqmlregistration.h>

// The repeaters the own radio heard repeating a message the user sent.
class HeardRepeatsScreenState : public HeardPathsScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HeardRepeatsScreenState(QObject *parent = nullptr);

    Q_INVOKABLE void open(qint64 channelMessageId) { start(channelMessageId); }

    QString title() const override;
    // Heard-repeats entries, as the screen titles them.
    static QString entryTitle(const HeardPathEntry &entry);

protected:
    QVariantMap rowFor(const HeardPathEntry &entry) const override;
    QVariantMap pathArguments(const HeardPathEntry &entry) const override;
};
