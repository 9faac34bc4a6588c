/*
 * Gives QML one object with a PreferenceSetting for each preference a view can bind to. The
 * wrappers are all made together with the object, each around the preference that the accessor in
 * Preferences returns. CONSTANT describes the pointer, not the setting: the wrapper stays the same
 * while its value changes. A member must therefore not be pointed at another wrapper later, as no
 * signal would tell the views. Property names are looked up by QML at run time, so renaming one
 * here also means changing the views that use it.
 */
#pragma once

#include "preferences.h"
#include "ui/preference_setting.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The preferences views show, as the singleton `AppSettings`: a view binds to
// `AppSettings.appTheme.value`, which follows every write of the preference
// (from another screen, an import or C++), and assigns it to write the
// preference through its typed preference. Adding one a view shows takes its
// Q_PROPERTY line and its member line below.
class AppSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PreferenceSetting *appTheme MEMBER _appTheme CONSTANT)
    Q_PROPERTY(PreferenceSetting *appLanguage MEMBER _appLanguage CONSTANT)
    // The message and notification settings screens.
    Q_PROPERTY(PreferenceSetting *dmMaxDirectPathAttempts MEMBER _dmMaxDirectPathAttempts CONSTANT)
    Q_PROPERTY(PreferenceSetting *dmMaxFloodPathAttempts MEMBER _dmMaxFloodPathAttempts CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldKeepScreenOnWhileViewingMessages MEMBER _shouldKeepScreenOnWhileViewingMessages
                   CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldAutoFocusMessageComposer MEMBER _shouldAutoFocusMessageComposer CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldJumpToOldestUnreadMessage MEMBER _shouldJumpToOldestUnreadMessage CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldMarkDeliveredForIncompleteAckPath MEMBER
                   _shouldMarkDeliveredForIncompleteAckPath CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldSaveDraftMessages MEMBER _shouldSaveDraftMessages CONSTANT)
    Q_PROPERTY(PreferenceSetting *showChatPreviews MEMBER _showChatPreviews CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldShowChannelMessageHops MEMBER _shouldShowChannelMessageHops CONSTANT)
    Q_PROPERTY(
        PreferenceSetting *shouldShowChannelMessagePathHashSizes MEMBER _shouldShowChannelMessagePathHashSizes CONSTANT)
    Q_PROPERTY(
        PreferenceSetting *shouldShowChannelMessageRegionScopes MEMBER _shouldShowChannelMessageRegionScopes CONSTANT)
    Q_PROPERTY(
        PreferenceSetting *isContactMessageNotificationsEnabled MEMBER _isContactMessageNotificationsEnabled CONSTANT)
    Q_PROPERTY(
        PreferenceSetting *isChannelMessageNotificationsEnabled MEMBER _isChannelMessageNotificationsEnabled CONSTANT)
    Q_PROPERTY(PreferenceSetting *isRoomMessageNotificationsEnabled MEMBER _isRoomMessageNotificationsEnabled CONSTANT)
    Q_PROPERTY(PreferenceSetting *isNewMessagesWhileDisconnectedNotificationsEnabled MEMBER
                   _isNewMessagesWhileDisconnectedNotificationsEnabled CONSTANT)
    Q_PROPERTY(PreferenceSetting *isNewContactDiscoveredNotificationsEnabled MEMBER
                   _isNewContactDiscoveredNotificationsEnabled CONSTANT)
    Q_PROPERTY(
        PreferenceSetting *isContactsFullNotificationsEnabled MEMBER _isContactsFullNotificationsEnabled CONSTANT)
    // The contact settings screen.
    Q_PROPERTY(PreferenceSetting *isContactsPullToRefreshEnabled MEMBER _isContactsPullToRefreshEnabled CONSTANT)
    Q_PROPERTY(
        PreferenceSetting *isContactsListShowPublicKeyEnabled MEMBER _isContactsListShowPublicKeyEnabled CONSTANT)
    // The experimental settings screen.
    Q_PROPERTY(PreferenceSetting *isExperimentalFastChannelSyncingEnabled MEMBER
                   _isExperimentalFastChannelSyncingEnabled CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldUseCompanionTimestampForDms MEMBER _shouldUseCompanionTimestampForDms CONSTANT)
    Q_PROPERTY(PreferenceSetting *shouldUseCompanionTimestampForCliCommands MEMBER
                   _shouldUseCompanionTimestampForCliCommands CONSTANT)
public:
    using QObject::QObject;

private:
    // The QObject base is built before these initialisers run, so passing this is valid. It is
    // handed over as the parent, in the Qt manner, which is why the class has no destructor to
    // delete the wrappers. AppState listens to this same preference, so a theme assigned by a view
    // reaches it through the preference's changed signal, with no call between the two classes.
    PreferenceSetting *_appTheme = new PreferenceSetting(Preferences::appTheme(), this);
    // AppState listens to this one as well and resolves the locale anew on each change. Without a
    // value, or with a tag that is not supported, it goes by the system's locale.
    PreferenceSetting *_appLanguage = new PreferenceSetting(Preferences::appLanguage(), this);
    // From here on the members follow the order of the properties above. Property, member and
    // accessor must name the same preference. All the properties have one type, so a MEMBER that
    // names the wrong member still compiles and quietly ties the view to another setting.
    PreferenceSetting *_dmMaxDirectPathAttempts = new PreferenceSetting(Preferences::dmMaxDirectPathAttempts(), this);
    PreferenceSetting *_dmMaxFloodPathAttempts = new PreferenceSetting(Preferences::dmMaxFloodPathAttempts(), this);
    PreferenceSetting *_shouldKeepScreenOnWhileViewingMessages =
        new PreferenceSetting(Preferences::shouldKeepScreenOnWhileViewingMessages(), this);
    PreferenceSetting *_shouldAutoFocusMessageComposer =
        new PreferenceSetting(Preferences::shouldAutoFocusMessageComposer(), this);
    PreferenceSetting *_shouldJumpToOldestUnreadMessage =
        new PreferenceSetting(Preferences::shouldJumpToOldestUnreadMessage(), this);
    PreferenceSetting *_shouldMarkDeliveredForIncompleteAckPath =
        new PreferenceSetting(Preferences::shouldMarkDeliveredForIncompleteAckPath(), this);
    PreferenceSetting *_shouldSaveDraftMessages = new PreferenceSetting(Preferences::shouldSaveDraftMessages(), this);
    PreferenceSetting *_showChatPreviews = new PreferenceSetting(Preferences::showChatPreviews(), this);
    // This and the next two are separate preferences. Nothing here links them, so a view that
    // wants one to depend on another has to do that itself.
    PreferenceSetting *_shouldShowChannelMessageHops =
        new PreferenceSetting(Preferences::shouldShowChannelMessageHops(), this);
    PreferenceSetting *_shouldShowChannelMessagePathHashSizes =
        new PreferenceSetting(Preferences::shouldShowChannelMessagePathHashSizes(), this);
    PreferenceSetting *_shouldShowChannelMessageRegionScopes =
        new PreferenceSetting(Preferences::shouldShowChannelMessageRegionScopes(), this);
    // Each kind of notification has its own preference, from here to
    // _isContactsFullNotificationsEnabled. No member stands for all of them, so a view that
    // switches them together must assign each one.
    PreferenceSetting *_isContactMessageNotificationsEnabled =
        new PreferenceSetting(Preferences::isContactMessageNotificationsEnabled(), this);
    PreferenceSetting *_isChannelMessageNotificationsEnabled =
        new PreferenceSetting(Preferences::isChannelMessageNotificationsEnabled(), this);
    PreferenceSetting *_isRoomMessageNotificationsEnabled =
        new PreferenceSetting(Preferences::isRoomMessageNotificationsEnabled(), this);
    PreferenceSetting *_isNewMessagesWhileDisconnectedNotificationsEnabled =
        new PreferenceSetting(Preferences::isNewMessagesWhileDisconnectedNotificationsEnabled(), this);
    PreferenceSetting *_isNewContactDiscoveredNotificationsEnabled =
        new PreferenceSetting(Preferences::isNewContactDiscoveredNotificationsEnabled(), this);
    PreferenceSetting *_isContactsFullNotificationsEnabled =
        new PreferenceSetting(Preferences::isContactsFullNotificationsEnabled(), this);
    // The grouping by screen exists only in the comments on the properties; a view of another
    // screen can bind to these just the same.
    PreferenceSetting *_isContactsPullToRefreshEnabled =
        new PreferenceSetting(Preferences::isContactsPullToRefreshEnabled(), this);
    PreferenceSetting *_isContactsListShowPublicKeyEnabled =
        new PreferenceSetting(Preferences::isContactsListShowPublicKeyEnabled(), this);
    PreferenceSetting *_isExperimentalFastChannelSyncingEnabled =
        new PreferenceSetting(Preferences::isExperimentalFastChannelSyncingEnabled(), this);
    // Direct messages and CLI commands have a preference each, so changing this one leaves the
    // next as it was.
    PreferenceSetting *_shouldUseCompanionTimestampForDms =
        new PreferenceSetting(Preferences::shouldUseCompanionTimestampForDms(), this);
    PreferenceSetting *_shouldUseCompanionTimestampForCliCommands =
        new PreferenceSetting(Preferences::shouldUseCompanionTimestampForCliCommands(), this);
};
