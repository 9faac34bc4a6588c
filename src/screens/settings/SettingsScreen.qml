pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Trellune

// The radio's settings as one form saved with the check button, the links to
// the other settings screens and tools, and the radio's device information.
Page {
    id: screen

    title: Strings.settings

    required property SettingsScreenState screenState
    // The page is built in stages: the top of the first screenful and the
    // counts with the view, then from the second frame on one part a frame
    // (the public part of the form and the radio's, each in two halves, the
    // network's, the other settings and the tools a few rows at a time, the
    // rest of the device information), so that no frame waits for more than
    // one part. The first opening after the start makes every type of the
    // page for the first time, which costs about twice as much as a later
    // opening: the parts are small enough for that one too.
    property int framesStarted: 0
    // The frame of the first part of the other settings, and of the tools.
    readonly property int otherFrame: 6
    readonly property int toolsFrame: otherFrame + 4
    // The frame of the device information below the counts, the last part.
    readonly property int deviceFrame: toolsFrame + 3
    // True until every section is there.
    readonly property bool building: framesStarted < deviceFrame
    // How many rows of the other settings or the tools a frame makes.
    readonly property int rowsPerFrame: 3

    // The rows of `items` that the part `part` makes, counted from 0; the
    // last part (`last`) makes every row left.
    function rowsOf(items: var, part: int, last: bool): var {
        const from = part * screen.rowsPerFrame;
        const to = last ? items.length : Math.min(from + screen.rowsPerFrame, items.length);
        const rows = [];
        for (let i = from; i < to; ++i)
            rows.push(items[i]);
        return rows;
    }

    function save() {
        FocusUtil.dismissKeyboard(screen);
        screen.screenState.save();
    }

    // A card's face as a Material pane at elevation 1 draws it (the same
    // three shadows under a rounded face), without the two offscreen layers
    // the pane's own background renders each card into: the page has some
    // twenty cards.
    component CardBackground: Item {
        id: card

        BoxShadow {
            offsetY: 1
            blurRadius: 3
            color: Qt.rgba(0, 0, 0, 0.2)
            source: face
        }
        BoxShadow {
            offsetY: 1
            blurRadius: 1
            color: Qt.rgba(0, 0, 0, 0.14)
            source: face
        }
        BoxShadow {
            offsetY: 2
            blurRadius: 1
            spreadRadius: -1
            color: Qt.rgba(0, 0, 0, 0.12)
            source: face
        }
        Rectangle {
            id: face

            anchors.fill: parent
            radius: 2
            color: card.Material.backgroundColor
        }
    }

    component SectionTitle: Label {
        Layout.topMargin: 8
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Material.accentColor
    }

    component CheckRow: RowLayout {
        id: checkRow

        property string title: ""
        property bool checked: false
        property string infoName: ""

        signal toggled
        signal info

        Layout.fillWidth: true

        CheckBox {
            objectName: checkRow.objectName + "Box"
            Layout.fillWidth: true
            text: checkRow.title
            checked: checkRow.checked
            Accessible.name: checkRow.title
            // The state decides; the box shows what it holds.
            nextCheckState: () => checkRow.checked ? Qt.Checked : Qt.Unchecked
            onClicked: checkRow.toggled()
        }
        ToolButton {
            objectName: checkRow.objectName + "Info"
            text: checkRow.infoName
            Accessible.name: checkRow.infoName
            contentItem: Icon {
                name: "info_outline"
            }
            onClicked: checkRow.info()
        }
    }

    component FormField: TextField {
        id: field

        property string label: ""

        Layout.fillWidth: true
        Layout.topMargin: 12
        placeholderText: label
        Accessible.name: label

        // The label stays above a field that holds text.
        Label {
            anchors.bottom: parent.top
            anchors.bottomMargin: -6
            visible: field.text.length > 0
            text: field.label
            font.pixelSize: 12
            color: Material.accentColor
        }
    }

    // A row of the other settings; a value it has trails it.
    component OtherSettingsItem: SettingsListItem {
        id: otherItem

        required property var modelData
        readonly property Item valueLabel: Label {
            text: otherItem.modelData.value
            font.pixelSize: 14
        }

        objectName: "item_" + modelData.key
        Layout.fillWidth: true
        background: CardBackground {}
        iconName: modelData.icon
        title: modelData.title
        trailing: modelData.value.length > 0 ? valueLabel : arrow
    }

    // The rows of the other settings that one frame makes.
    component OtherSettingsPart: Repeater {
        required property int part
        property bool last: false

        model: screen.framesStarted >= screen.otherFrame + part ? screen.rowsOf(screen.screenState.otherSettingsItems, part, last) : []

        delegate: Component {
            OtherSettingsItem {
                onTapped: screen.screenState.openItem(modelData.key)
            }
        }
    }

    // The rows of the tools that one frame makes.
    component ToolsPart: Repeater {
        required property int part
        property bool last: false

        model: screen.framesStarted >= screen.toolsFrame + part ? screen.rowsOf(screen.screenState.extraToolsItems, part, last) : []

        delegate: Component {
            SettingsListItem {
                required property var modelData

                objectName: "item_" + modelData.key
                Layout.fillWidth: true
                background: CardBackground {}
                iconName: modelData.icon
                title: modelData.title
                onTapped: screen.screenState.openItem(modelData.key)
            }
        }
    }

    Connections {
        target: screen.building ? screen.Window.window : null

        function onAfterAnimating() {
            screen.framesStarted += 1;
        }
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.settings
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                text: Strings.confirm
                iconName: "check"
                busy: screen.screenState.busy
                onActivated: screen.save()
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        Flickable {
            id: flickable

            objectName: "settingsList"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column

                x: 16
                y: 16
                width: flickable.width - 32
                spacing: 12

                GradientAvatar {
                    objectName: "avatar"
                    Layout.alignment: Qt.AlignHCenter
                    contactType: 1
                    name: screen.screenState.name
                    radius: 36
                    tapAction: () => screen.screenState.showAvatarHint()
                    Accessible.name: screen.screenState.shownName
                }
                Label {
                    objectName: "shownName"
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.screenState.shownName
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                }
                Label {
                    objectName: "shortPublicKey"
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.screenState.shortPublicKey
                    textFormat: Text.PlainText
                    color: Material.hintTextColor
                }

                // The public part of the form comes on the next frame.
                Repeater {
                    model: screen.framesStarted >= 1 ? 1 : 0

                    ColumnLayout {
                        objectName: "publicInfoSection"
                        Layout.fillWidth: true
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true

                            SectionTitle {
                                Layout.fillWidth: true
                                text: Strings.public_info
                            }
                            CustomPopupMenu {
                                objectName: "publicInfoMenu"
                                text: Strings.public_info
                                entries: [
                                    TextMenuItem {
                                        shown: screen.screenState.selfInfoLoaded
                                        iconName: "clear"
                                        text: Strings.clear_position
                                        action: () => screen.screenState.clearPosition()
                                    },
                                    TextMenuItem {
                                        shown: screen.screenState.selfInfoLoaded
                                        iconName: "qr_code"
                                        text: Strings.share_via_qr_code
                                        action: () => screen.screenState.shareViaQrCode()
                                    }
                                ]
                            }
                        }
                        FormField {
                            objectName: "nameField"
                            label: Strings.name
                            text: screen.screenState.name
                            onTextEdited: screen.screenState.name = text
                            onAccepted: nextItemInFocusChain().forceActiveFocus()
                        }
                        FormField {
                            objectName: "publicKeyField"
                            label: Strings.public_key
                            readOnly: true
                            text: screen.screenState.publicKey
                            rightPadding: copyKeyButton.width + 8
                            // A key wider than the field shows its start.
                            onTextChanged: cursorPosition = 0

                            ToolButton {
                                id: copyKeyButton

                                objectName: "copyKeyButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: Strings.copy
                                Accessible.name: Strings.copy
                                contentItem: Icon {
                                    name: "content_copy"
                                }
                                onClicked: screen.screenState.copyPublicKey()
                            }
                        }
                        // The position on the next frame.
                        Repeater {
                            model: screen.framesStarted >= 2 ? 1 : 0

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 12

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8

                                    FormField {
                                        objectName: "latitudeField"
                                        label: Strings.latitude
                                        text: screen.screenState.latitude
                                        onTextEdited: screen.screenState.latitude = text
                                        onAccepted: nextItemInFocusChain().forceActiveFocus()
                                    }
                                    FormField {
                                        objectName: "longitudeField"
                                        label: Strings.longitude
                                        text: screen.screenState.longitude
                                        onTextEdited: screen.screenState.longitude = text
                                        onAccepted: nextItemInFocusChain().forceActiveFocus()
                                    }
                                    ToolButton {
                                        objectName: "mapButton"
                                        text: Strings.map
                                        Accessible.name: Strings.map
                                        contentItem: Icon {
                                            name: "map"
                                        }
                                        onClicked: screen.screenState.choosePosition()
                                    }
                                }
                                CheckRow {
                                    objectName: "advertLocationRow"
                                    visible: screen.screenState.advertLocationPolicySupported
                                    title: Strings.share_position_in_advert_not_question
                                    infoName: Strings.info
                                    checked: screen.screenState.advertLocationShared
                                    onToggled: screen.screenState.toggleAdvertLocationPolicy()
                                    onInfo: screen.screenState.showAdvertLocationInfo()
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: screen.framesStarted >= 3 ? 1 : 0

                    ColumnLayout {
                        objectName: "radioSection"
                        Layout.fillWidth: true
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true

                            SectionTitle {
                                Layout.fillWidth: true
                                text: Strings.radio_settings
                            }
                            Button {
                                objectName: "choosePresetButton"
                                flat: true
                                text: Strings.choose_preset
                                Accessible.name: text
                                onClicked: screen.screenState.chooseRadioPreset()
                            }
                        }
                        FormField {
                            objectName: "presetField"
                            label: Strings.selected_preset
                            readOnly: true
                            text: screen.screenState.presetName
                            onPressed: screen.screenState.chooseRadioPreset()
                        }
                        FormField {
                            objectName: "frequencyField"
                            label: Strings.frequency_mhz
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: screen.screenState.frequency
                            onTextEdited: screen.screenState.frequency = text
                        }
                        ComboBox {
                            objectName: "bandwidthBox"
                            Layout.fillWidth: true
                            model: screen.screenState.bandwidthLabels
                            currentIndex: screen.screenState.bandwidthIndex
                            displayText: currentIndex < 0 ? Strings.bandwidth : currentText
                            Accessible.name: Strings.bandwidth
                            onActivated: index => screen.screenState.bandwidthIndex = index
                        }
                        // The rest of the radio's part on the next frame.
                        Repeater {
                            model: screen.framesStarted >= 4 ? 1 : 0

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 12

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 8

                                    ComboBox {
                                        objectName: "spreadingFactorBox"
                                        Layout.fillWidth: true
                                        model: [5, 6, 7, 8, 9, 10, 11, 12]
                                        currentIndex: screen.screenState.spreadingFactor < 0 ? -1 : screen.screenState.spreadingFactor - 5
                                        displayText: currentIndex < 0 ? Strings.spreading_factor : currentText
                                        Accessible.name: Strings.spreading_factor
                                        onActivated: index => screen.screenState.spreadingFactor = index + 5
                                    }
                                    ComboBox {
                                        objectName: "codingRateBox"
                                        Layout.fillWidth: true
                                        model: [5, 6, 7, 8]
                                        currentIndex: screen.screenState.codingRate < 0 ? -1 : screen.screenState.codingRate - 5
                                        displayText: currentIndex < 0 ? Strings.coding_rate : currentText
                                        Accessible.name: Strings.coding_rate
                                        onActivated: index => screen.screenState.codingRate = index + 5
                                    }
                                }
                                FormField {
                                    objectName: "txPowerField"
                                    label: Strings.transmit_power_dbm
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    text: screen.screenState.txPower
                                    onTextEdited: screen.screenState.txPower = text
                                }
                                CheckRow {
                                    objectName: "clientRepeatRow"
                                    visible: screen.screenState.clientRepeatSupported
                                    title: Strings.enable_repeat_mode
                                    infoName: Strings.repeat_mode
                                    checked: screen.screenState.clientRepeat
                                    onToggled: screen.screenState.toggleClientRepeat()
                                    onInfo: screen.screenState.showRepeatInfo()
                                }
                            }
                        }
                    }
                }

                Repeater {
                    model: screen.framesStarted >= 5 ? 1 : 0

                    ColumnLayout {
                        objectName: "networkSection"
                        Layout.fillWidth: true
                        visible: screen.screenState.pathHashModeSupported || screen.screenState.defaultScopeSupported
                        spacing: 12

                        SectionTitle {
                            objectName: "networkHeader"
                            visible: screen.screenState.pathHashModeSupported || screen.screenState.defaultScopeSupported
                            text: Strings.network_settings
                        }
                        RowLayout {
                            objectName: "pathHashRow"
                            Layout.fillWidth: true
                            visible: screen.screenState.pathHashModeSupported

                            ComboBox {
                                objectName: "pathHashBox"
                                Layout.fillWidth: true
                                model: [Strings.one_byte_max_64_hops, Strings.two_byte_max_32_hops, Strings.three_byte_max_21_hops]
                                currentIndex: screen.screenState.pathHashMode
                                displayText: currentIndex < 0 ? Strings.default_path_hash_size : currentText
                                Accessible.name: Strings.default_path_hash_size
                                onActivated: index => screen.screenState.pathHashMode = index
                            }
                            ToolButton {
                                objectName: "pathHashInfo"
                                text: Strings.path_hash_size
                                Accessible.name: Strings.path_hash_size
                                contentItem: Icon {
                                    name: "info_outline"
                                }
                                onClicked: screen.screenState.showPathHashInfo()
                            }
                        }
                        FormField {
                            objectName: "defaultScopeField"
                            visible: screen.screenState.defaultScopeSupported
                            label: Strings.default_region_scope
                            readOnly: true
                            text: screen.screenState.defaultScope
                            rightPadding: scopeButton.width + 8
                            onPressed: screen.screenState.selectRegionScope()

                            ToolButton {
                                id: scopeButton

                                objectName: "defaultScopeButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: screen.screenState.defaultScope.length > 0 ? Strings.clear : Strings.default_region_scope
                                Accessible.name: text
                                contentItem: Icon {
                                    name: screen.screenState.defaultScope.length > 0 ? "clear" : "info_outline"
                                }
                                onClicked: screen.screenState.defaultScopeButton()
                            }
                        }
                    }
                }
                Repeater {
                    model: screen.framesStarted >= screen.otherFrame ? 1 : 0

                    ColumnLayout {
                        objectName: "otherSection"
                        Layout.fillWidth: true
                        spacing: 12

                        SectionTitle {
                            text: Strings.other_settings
                        }
                        OtherSettingsPart {
                            part: 0
                        }
                        OtherSettingsPart {
                            part: 1
                        }
                        OtherSettingsPart {
                            part: 2
                        }
                        OtherSettingsPart {
                            part: 3
                            last: true
                        }
                    }
                }
                Repeater {
                    model: screen.framesStarted >= screen.toolsFrame ? 1 : 0

                    ColumnLayout {
                        objectName: "toolsSection"
                        Layout.fillWidth: true
                        spacing: 12

                        SectionTitle {
                            text: Strings.extra_tools
                        }
                        ToolsPart {
                            part: 0
                        }
                        ToolsPart {
                            part: 1
                        }
                        ToolsPart {
                            part: 2
                            last: true
                        }
                    }
                }
                // While the sections above are built, the device information
                // stays a screenful below them, out of sight.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: screen.building ? flickable.height : 0
                    visible: screen.building
                }
                SectionTitle {
                    text: Strings.device_info
                }
                Pane {
                    objectName: "countsCard"
                    Layout.fillWidth: true
                    visible: screen.screenState.deviceInfoLoaded
                    Material.elevation: 1
                    background: CardBackground {}

                    RowLayout {
                        anchors.fill: parent
                        spacing: 16

                        Icon {
                            name: "info_outline"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true

                            // Filling the column, so that the column fills the row beside the icon.
                            Label {
                                objectName: "channelsText"
                                Layout.fillWidth: true
                                text: screen.screenState.channelsText
                            }
                            Label {
                                objectName: "contactsText"
                                Layout.fillWidth: true
                                text: screen.screenState.contactsText
                            }
                        }
                    }
                }
                // The rest of the device information comes with the last part.
                Repeater {
                    model: screen.building ? 0 : 1

                    Pane {
                        objectName: "storageCard"
                        Layout.fillWidth: true
                        visible: screen.screenState.storageShown
                        Material.elevation: 1
                        background: CardBackground {}

                        ColumnLayout {
                            anchors.fill: parent

                            Label {
                                text: Strings.storage
                                font.weight: Font.Medium
                            }
                            Label {
                                objectName: "storageText"
                                text: screen.screenState.storageText
                            }
                            ProgressBar {
                                Layout.fillWidth: true
                                value: screen.screenState.storageFraction
                                Accessible.name: Strings.storage
                            }
                        }
                    }
                }
                Repeater {
                    model: screen.building ? 0 : 1

                    SettingsListItem {
                        objectName: "item_view_telemetry"
                        Layout.fillWidth: true
                        visible: screen.screenState.selfInfoLoaded
                        background: CardBackground {}
                        iconName: "show_chart"
                        title: Strings.view_telemetry
                        onTapped: screen.screenState.viewTelemetry()
                    }
                }
                Repeater {
                    model: screen.building ? [] : screen.screenState.deviceLines

                    Label {
                        required property string modelData

                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Material.hintTextColor
                    }
                }
            }
        }
    }
}
