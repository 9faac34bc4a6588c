/*
 * Gives the rest of the program typed access to the persisted settings through static accessors.
 * Each returns a reference to a shared preference object, so a caller should bind it as one, as in
 * "auto &theme = Preferences::appTheme()"; a plain "auto" asks for a copy. The return type fixes
 * the kind of value kept under a key, so changing it for an existing setting means old values are
 * read as a different kind. The headers of the structured value types are included here, so
 * callers can use the decoded values directly.
 */
#pragma once

#include "api/response/v1/links_response.h"
#include "objects/suggested_radio_setting.h"
#include "objects/tcp_connection_history_entry.h"
#include "packets/self_info_response.h"
#include "preferences/bool_preference.h"
#include "preferences/custom_preference.h"
#include "preferences/int_preference.h"
#include "preferences/nullable_int_preference.h"
#include "preferences/string_list_preference.h"
#include "preferences/string_preference.h"

#include <QList>

// Every setting of the application, one typed preference per setting, each
// created on first use. The keys are the names under which the values persist
// and must never change.
class Preferences {
public:
    // No instance can exist. The state lives in statics inside the accessors, so there is no
    // object to pass around, and every caller sees the same settings.
    Preferences() = delete;

    // Appearance, language and connection
    static StringPreference &appLanguage();
    static StringPreference &appTheme();
    static StringPreference &lastSelectedConnectionTab();
    static StringPreference &bleAutoConnectDeviceName();
    static BoolPreference &shouldShowBleSignalStrengthOnConnectScreen();
    static StringPreference &tcpConnectScreenLastUsedHost();
    // Text, not a number, although it holds a port.
    static StringPreference &tcpConnectScreenLastUsedPort();
    static BoolPreference &tcpConnectScreenAutoReconnect();
    static CustomPreference<QList<TcpConnectionHistoryEntry>> &tcpConnectionHistory();

    // Device identity and first-run setup
    static CustomPreference<SelfInfoResponse> &currentSelfInfo();
    // Keys are strings here, while SelfInfoResponse::publicKey is a QByteArray. Both have to be
    // brought to the same text form, including letter case, before they are compared.
    static StringListPreference &onboardedPublicKeys();

    // Remote configuration
    static BoolPreference &configOnboardingEnabled();
    static StringPreference &configConnectScreenInfoMessage();
    static CustomPreference<QList<SuggestedRadioSetting>> &configSuggestedRadioSettingsEntries();
    static StringPreference &configSuggestedRadioSettingsInfoMessage();
    static BoolPreference &configRemoteManagementRepeatersGuestLoginEnabled();
    // Has no default text, so a caller that shows it when guest login is disabled needs wording of
    // its own to fall back on.
    static StringPreference &configRemoteManagementRepeatersGuestLoginDisabledMessage();
    // Several passwords can be held. The order of the list is the order in which a loop over it
    // meets them.
    static StringListPreference &configRemoteManagementRepeatersGuestLoginPasswords();
    static BoolPreference &configRemoteManagementRepeatersFloodRoutedGuestLoginEnabled();
    static StringPreference &configRemoteManagementRepeatersFloodRoutedGuestLoginDisabledMessage();
    static CustomPreference<LinksResponse> &configLinks();

    // Messages and conversations
    static BoolPreference &showChatPreviews();
    static BoolPreference &shouldJumpToOldestUnreadMessage();
    static BoolPreference &shouldKeepScreenOnWhileViewingMessages();
    static BoolPreference &shouldSaveDraftMessages();
    static BoolPreference &shouldAutoFocusMessageComposer();
    static BoolPreference &shouldMarkDeliveredForIncompleteAckPath();
    static BoolPreference &shouldShowChannelMessageHops();
    static BoolPreference &shouldShowChannelMessagePathHashSizes();
    static BoolPreference &shouldShowChannelMessageRegionScopes();
    static IntPreference &dmMaxDirectPathAttempts();
    // Covers flood routed attempts only. dmMaxDirectPathAttempts limits the direct ones.
    static IntPreference &dmMaxFloodPathAttempts();
    static BoolPreference &shouldUseCompanionTimestampForDms();
    // Separate from the flag for direct messages, so the two can differ.
    static BoolPreference &shouldUseCompanionTimestampForCliCommands();

    // Notifications
    static BoolPreference &isContactMessageNotificationsEnabled();
    static BoolPreference &isChannelMessageNotificationsEnabled();
    static BoolPreference &isRoomMessageNotificationsEnabled();
    static BoolPreference &isNewContactDiscoveredNotificationsEnabled();
    static BoolPreference &isNewMessagesWhileDisconnectedNotificationsEnabled();
    static BoolPreference &isContactsFullNotificationsEnabled();

    // Contacts, discovery and maps
    static StringPreference &orderContactsBy();
    static StringPreference &orderChannelsBy();
    static StringListPreference &filterContactsBy();
    static BoolPreference &isContactsListShowPublicKeyEnabled();
    static BoolPreference &isContactsPullToRefreshEnabled();
    static StringListPreference &filterDiscoverContactsBy();
    // The one setting here whose type allows for having no number. Test for that before comparing
    // it with a hash size.
    static NullableIntPreference &filterDiscoverContactsByPathHashSize();
    static BoolPreference &shouldDiscoverListShowAddedContacts();
    static BoolPreference &shouldUseDiscoverListInPathViewer();
    static StringListPreference &filterMapContactsBy();
    static BoolPreference &isMapLastHeardEnabled();

    // Map tile sources: the host of each built-in layer and the access key of NZ Topo50
    static StringPreference &mapTileEsriSatelliteHost();
    static StringPreference &mapTileOpenStreetMapHost();
    static StringPreference &mapTileOpenTopoMapHost();
    static StringPreference &mapTileNzTopo50Host();
    // Belongs to the NZ Topo50 layer alone. The other three layers have only a host.
    static StringPreference &mapTileNzTopo50AccessKey();

    // Tools and remote management
    static StringListPreference &filterTracePathMapContactsBy();
    static IntPreference &lastSelectedTracePathSegmentSize();
    static IntPreference &lastSelectedMapTracePathSegmentSize();
    static IntPreference &lastSelectedPingPathSegmentSize();
    static StringPreference &repeaterHealthToolFilterBy();
    // In seconds. An age measured in milliseconds has to be divided by 1000 before it is compared
    // with this.
    static IntPreference &repeaterHealthToolConsiderOfflineAfterSeconds();
    static BoolPreference &isRemoteManagementAutoFetchStatusEnabled();

    // One-time hints
    static BoolPreference &hasSeenPingRoomServerRequiresRepeatOn();
    static BoolPreference &hasSeenRepeaterRegionSelectedInfoBanner();
    static BoolPreference &hasSeenTracePathSizeRequiresFirmwareUpdate();
    static BoolPreference &hasSeenMapTracePathSizeRequiresFirmwareUpdate();
    static BoolPreference &hasSeenRemoteCliRequiresPermission();

    // Developer, experimental and reporting
    static BoolPreference &isDeveloper();
    static BoolPreference &isDeveloperNotificationForLaunchEnabled();
    static BoolPreference &isExperimentalFastChannelSyncingEnabled();
    // Concerns iOS only, yet it is declared on every platform, so code that reads it needs no
    // platform check to compile.
    static BoolPreference &isExperimentalIosBleStateRestorationEnabled();
    static BoolPreference &isAutoBugReportingEnabled();
};
