#pragma once

#include "database/rows/channel.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// The form that adds a channel of any kind: a name, a secret and an optional
// region scope; it answers the stored Channel row once the channel is on the
// radio, none when the user went back. The view and its state live with the
// channel screens.
struct CreateChannelScreen {
    struct Args {
        QString icon;
        QString title;
        std::optional<QString> name;
        std::optional<QByteArray> channelSecret;
        // With or without its "#".
        std::optional<QString> regionScope;
        // None for the form's own texts.
        std::optional<QString> subtitle;
        std::optional<QString> helpText;
        std::optional<QString> buttonText;
        bool showNameInput = true;
        bool showHelpText = true;
        bool showSecretInput = false;
        bool generateSecretKey = false;
        bool isHashtagChannel = false;
        bool readOnlyName = false;
        bool readOnlySecret = false;
        // Adds the channel as soon as the form is shown.
        bool autoCreateChannel = false;
    };
    using Result = Channel;
    static constexpr const char *name = "CreateChannelScreen";

    // Every argument by its field's name, the unset ones left out, for hosts
    // that print what opens.
    static QVariantMap routeArguments(const Args &args);
};
