import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Every small element in the states its tests look at.
ApplicationWindow {
    id: window

    property int pressCount: 0
    property int actionCount: 0
    property int tapCount: 0
    property int closeCount: 0
    property int longPressCount: 0

    width: 1000
    height: 900
    visible: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    Flow {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Icon { objectName: "lockIcon"; name: "lock"; size: 24 }
        Icon { objectName: "longIcon"; name: "signal_cellular_alt_2_bar"; size: 24 }
        ProgressButton {
            objectName: "busyButton"
            width: 160
            busy: true
            label: "Save"
            onClicked: window.pressCount++
            onLongPressStarted: window.longPressCount++
        }
        ProgressActionButtonWidget {
            objectName: "disabledAction"
            text: "Refresh"
            enabled: false
            iconName: "refresh"
            onActivated: window.actionCount++
        }
        ProgressActionButtonWidget {
            objectName: "busyAction"
            text: "Refresh"
            busy: true
            iconName: "refresh"
            onActivated: window.actionCount++
            onLongPressStarted: window.longPressCount++
        }
        ProgressActionButtonWidget {
            objectName: "readyAction"
            text: "Refresh"
            iconName: "refresh"
            onActivated: window.actionCount++
            onLongPressStarted: window.longPressCount++
        }
        Button {
            text: "Options"
            RightClickHandler { onRightClicked: window.longPressCount++ }
        }
        ProgressOutlinedTextButtonWidget { label: "Outlined"; busy: true; width: 120 }
        SettingsListItem {
            objectName: "settingsItem"
            width: 300
            iconName: "key"
            title: "Copy Public Key"
            subtitle: "<21212121...21212121>"
            busy: true
            onTapped: window.tapCount++
            longPressAction: () => window.longPressCount++
        }
        BottomSheetActionCard { width: 300; iconName: "map"; title: "Map"; subtitle: "On the map"; titleColor: "red" }
        CustomOutlinedButton { label: "Outlined" }
        CardButton { iconName: "qr_code"; iconColor: "green"; label: "Scan" }
        BadgeLabel { text: "3" }
        BadgeLabel { objectName: "wideBadge"; text: "123" }
        InfoBannerWidget { objectName: "plainBanner"; width: 300; text: "Synchronising" }
        InfoBannerWidget {
            objectName: "loadingBanner"
            width: 300
            text: "Loading"
            loading: true
            closeAction: () => window.closeCount++
        }
        MiniInfoBannerWidget { width: 200; text: "Read only" }
        InfoTextWidget { width: 300; text: "Some <b>plain</b> text" }
        EmptyStateActionWidget {
            objectName: "emptyState"
            width: 300
            height: 220
            title: "No contacts"
            subtitle: "Nothing here yet"
            iconName: "person"
            action: () => window.actionCount++
        }
        ListViewHeaderWidget { width: 300; title: "Contacts"; subtitle: "12 known"; subtitleColor: "grey" }
        Rectangle {
            width: 300
            height: 60
            color: Theme.appBar

            AppBarTitle {
                objectName: "appBarTitle"
                anchors.fill: parent
                subtitle: "Base camp"
                extra: Label { objectName: "extraView"; text: "extra"; color: "white" }
            }
        }
        Rectangle {
            width: 300
            height: 60
            color: Theme.appBar

            // A title that opens something when tapped.
            AppBarTitle {
                anchors.fill: parent
                title: "Bob"
                subtitle: "Path: Flood"
                tapAction: () => window.actionCount++
            }
        }
        AutoDismissKeyboard {
            objectName: "dismisser"
            width: 300
            height: 80

            TextField {
                objectName: "field"
                width: 200
                placeholderText: "Name"
            }
        }
        DisableSystemFontScale {
            Label { objectName: "unscaled"; text: "Unscaled" }
        }
        CustomQrImageView { objectName: "qr"; text: "trellune://contact"; size: 120 }
        AutoUpdateWidget {
            period: 30000
            builder: Component { Label { text: "now" } }
        }
        SignalBar {
            level: 3
            label: "-5"
        }
        GradientAvatar {
            objectName: "unknownAvatar"
            radius: 24
        }
        GradientAvatar {
            objectName: "favouriteAvatar"
            contactType: 1
            name: "abc"
            radius: 24
            favourite: true
            shadow: true
            tapAction: () => window.tapCount++
        }
        GradientAvatar {
            contactType: 2
            name: "Hill"
            content: Label { text: "R1"; color: "white" }
        }
        ContactAvatar {
            objectName: "iconTextAvatar"
            contactType: 2
            name: "Hill"
            iconText: "R1"
            elevation: 2
            onLongPressed: window.longPressCount++
        }
        ContactAvatar { contactType: 1; name: "ada lovelace" }
        SnrSignalBar { objectName: "snrBar"; snr: 6.5 }
        SnrSignalBar { snr: -9; showLabel: false; iconSize: 16 }
        BleSignalBar { objectName: "bleBar"; rssi: -81 }
        FilterPill { label: "Channels"; count: 120; selected: true }
        FilterPill { label: "Favourites"; iconName: "star" }
        CustomPopupMenu {
            entries: [
                TextMenuItem { iconName: "share"; text: "Share"; action: () => window.actionCount++ },
                DividerMenuItem {}
            ]
        }
        FilterPopupMenu {
            active: true
            entries: [
                FilterPopupMenuLabelItem { text: "Sort by" },
                FilterPopupMenuRadioItem { label: "Name"; value: 1; groupValue: 1 },
                FilterPopupMenuCheckboxItem { label: "Users"; checked: true }
            ]
        }
        CustomSearchBar {
            width: 300
            controller: CustomSearchBarController {}
        }
        ChatListItem {
            width: 300
            avatar: GradientAvatar { contactType: 1; name: "Alice" }
            title: "Alice"
            preview: "Hello"
            unreadCount: 2
            selectionMode: true
        }
        // Rows without their store row: named here, as their row would name them.
        ContactListItem { width: 300; unreadCount: 1; Accessible.name: "Ada" }
        ChannelListItem { width: 300; unreadCount: 1; Accessible.name: "Hikers" }
        // Without a database: no chips, no history.
        MessageComposer { width: 360; maxBytes: 150; isMentionsEnabled: true; mentionNames: ["Bob"] }
        QuickMessageChip { label: "On my way" }
        QuickMessageChip { iconName: "quickreply"; label: "Quick Messages" }
        LocalCommandLineWidget { width: 300; height: 120 }
        // The map pieces over a map without tiles; the views without a current database.
        TileMap {
            id: galleryMap
            width: 300
            height: 200

            CustomMarkerClusterLayerWidget { map: galleryMap }
            AttributionOverlay { attributionText: "Map Tiles © OpenStreetMap"; attributionLink: "https://www.openstreetmap.org/copyright" }
        }
        MapContactMarker { width: 80; height: 70; name: "Ridge"; contactType: 2; showLabel: true; labelText: "Ridge • 1h" }
        MapPin {}
        SnrLabelMarker { label: ({ text: "7.5 dB", width: 80, height: 24 }) }
        CurrentPositionFloatingActionButton {}
        MapTileLayerFloatingActionButton { layerNames: ["Esri Satellite", "Open Street Map"] }
        MapViewBody { width: 300; height: 250; viewState: DiscoverMapViewState {} }
        MapWidget { width: 300; height: 250 }
        DiscoverMapWidget { width: 300; height: 250 }
        HomePage { width: 240; height: 80 }
        // The message elements, with rows the test does not set (the message
        // elements test draws them with rows).
        AutoLinkText { width: 300; text: "Hi @[Ann] https://example.org a@b.io #hike 12.345,-7.890 trellune://x" }
        AutoLinkTextState { id: galleryLinkState; text: "#mesh" }
        AutoLinkPiece { piece: ({ kind: "hashtag", text: "#mesh", index: 0 }); linkState: galleryLinkState }
        ChannelCard { name: "#hike"; typeLabel: "Hashtag Channel"; regionScope: "europe" }
        ContactCard { name: "Hill Top"; contactType: 2; shortKey: "<c0ffee...aabbcc>" }
        MessageBubble { body: "Hello there" }
        ChannelMessageWidget { width: 300 }
        ContactMessageWidget { width: 300; isOutgoing: true }
        MessagesDateDivider { width: 240; milliseconds: 1741176000000 }
        NewMessagesDivider { width: 240 }
        HighlightWidget { isHighlighted: true; Label { text: "Found" } }
        ConversationListView {
            width: 240
            height: 80
            Accessible.role: Accessible.List
            Accessible.name: "Conversation"
            model: 3
            delegate: Label { required property int index; text: "Message " + index }
        }
        Rectangle {
            width: 60
            height: 48
            color: Theme.appBar

            UnreadChatsBackButton {}
        }
        // The setup's pages without a radio: nothing read, every control shown.
        WelcomeTab { width: 240; height: 200 }
        SetNameTab { width: 240; height: 200 }
        SetRadioSettingsTab { width: 240; height: 200 }
        SetupCompleteTab { width: 240; height: 200 }
        SetupPage { width: 120; height: 60; Label { text: "Page" } }
        SetupPageDot { text: "Device Setup"; current: true }
        // The contact screens without a current database.
        ContactInfoField { width: 200; label: "Name"; text: "Bob"; iconName: "person" }
        TelemetryReadingCard { width: 240; card: ({ label: "Position", value: "50.1, 8.5", icon: "location_on", isPosition: true, copyText: "50.1, 8.5" }) }
        TelemetryPositionMap { width: 240; height: 200; latitude: 50.1; longitude: 8.5 }
        PermissionQuestion { width: 240; header: "Allow Telemetry Requests?"; noText: "Ignored."; yesText: "Allowed." }
        // The discovery screens' rows and the path screen.
        DiscoveredNodeRow {
            width: 240; index: 0; name: "Hilltop"; shortKey: "<4242...4242>"; type: 2; lastHeard: "1m"
            hopText: "Direct"; added: false; adding: false; selected: false
        }
        PathNodeRow { width: 240; contactType: 2; name: "Hilltop"; caption: "42" }
        // The channel management screens without a current database, and their pieces.
        ChannelManagementAppBar { width: 300; title: "Channel Settings"; subtitle: "#hike" }
        ChannelIconAvatar { iconName: "tag" }
        RegionScopeField { width: 240; scope: "nz" }
        // Pieces of the remote-management screens without a radio.
        PasswordField { width: 200 }
        RememberPasswordRow { width: 200 }
        RemoteAppBar { width: 240; title: "Repeater Admin"; subtitle: "Hilltop" }
        CommandLineWidget { width: 200; height: 120; publicKeyHex: "a1b2" }
        CopyableValueRow { width: 200; title: "Node Name"; value: "Hilltop" }
        // A dashboard card without a store: waiting, with a failure and readings.
        SensorCard {
            width: 416; position: 0; key: "21"; name: "Weather Station"; contactType: 4
            tabState: SensorsTabState {}
            subtitle: "No Telemetry • Direct"; loading: false; queued: true; error: "error"
            groups: [{ heading: "CHANNEL 1", readings: [{ icon: "thermostat", colour: Qt.rgba(1, 0.34, 0.13, 1), label: "Temperature", value: "21.5°C", secondary: "71°F" }] }]
        }
        // The menus their elements build on first use, closed.
        CustomPopupMenuPopup {}
        FilterPopupMenuPopup {}
        PositionMenu { piece: ({ kind: "latLong", text: "12.345,-7.890", index: 0 }); linkState: galleryLinkState }
        ChannelScopeMenu { entries: [{ label: "Set Region Scope", secondLine: "", checkable: false, checked: false }] }
        ConsoleLineMenu { consoleState: CommandLineWidgetState {} }
    }
}
