#pragma once

#include "database/rows/channel.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

// How long a channel's messages are kept. Saving stores the choice and at
// once deletes the channel's messages older than it.
class ChannelMessageRetentionSettingsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString channelName READ channelName CONSTANT)
    // The rows in display order: {"label", "section"} (section 0 keep all, 1 hours, 2 days).
    Q_PROPERTY(QVariantList choices READ choices CONSTANT)
    // The row whose value is selected; -1 when none is.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
public:
    struct Args {
        // The channel's stored row.
        Channel channel;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    // The choices' stored seconds, in display order; none keeps every message.
    static const QList<std::optional<int64_t>> &retentionChoices();

    explicit ChannelMessageRetentionSettingsScreenState(Args args, QObject *parent = nullptr);
    ~ChannelMessageRetentionSettingsScreenState() override;

    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void save();

    QString channelName() const { return _channel.name; }
    QVariantList choices() const;
    int selectedIndex() const;
    std::optional<int64_t> selection() const { return _selection; }

Q_SIGNALS:
    void selectionChanged();

private:
    OwnedTask<void> store(std::optional<int64_t> seconds);

    Channel _channel;
    std::optional<int64_t> _selection;
};
