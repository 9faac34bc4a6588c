/*
 * Lists the form's arguments in a map: the plain fields are present on each call, the optional
 * ones only when they hold a value.
 */
#include "navigation/create_channel_screen.h"

QVariantMap CreateChannelScreen::routeArguments(const Args &args) {
    QVariantMap arguments{
        {QStringLiteral("icon"), args.icon},
        {QStringLiteral("title"), args.title},
        {QStringLiteral("showNameInput"), args.showNameInput},
        {QStringLiteral("showHelpText"), args.showHelpText},
        {QStringLiteral("showSecretInput"), args.showSecretInput},
        {QStringLiteral("generateSecretKey"), args.generateSecretKey},
        {QStringLiteral("isHashtagChannel"), args.isHashtagChannel},
        {QStringLiteral("readOnlyName"), args.readOnlyName},
        {QStringLiteral("readOnlySecret"), args.readOnlySecret},
        {QStringLiteral("autoCreateChannel"), args.autoCreateChannel},
    };
    // Tests whether the optional is set, not whether its content is empty, so a name set to ""
    // still gets an entry. The parameter is generic because the secret is a QByteArray and the
    // others are strings; the secret goes in as bytes, not as hexadecimal text.
    const auto putIfSet = [&arguments](const QString &key, const auto &value) {
        if (value) arguments.insert(key, *value);
    };
    putIfSet(QStringLiteral("name"), args.name);
    putIfSet(QStringLiteral("channelSecret"), args.channelSecret);
    putIfSet(QStringLiteral("regionScope"), args.regionScope);
    putIfSet(QStringLiteral("subtitle"), args.subtitle);
    putIfSet(QStringLiteral("helpText"), args.helpText);
    putIfSet(QStringLiteral("buttonText"), args.buttonText);
    return arguments;
}
