pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// How the radio adds contacts from heard adverts, saved with the check
// button, and two preferences of the contacts list, stored at once.
Page {
    id: screen

    title: Strings.contact_settings

    required property ContactSettingsScreenState screenState

    function save() {
        FocusUtil.dismissKeyboard(screen);
        screen.screenState.save();
    }

    // One of the two auto-add choices, with its explanation.
    component ChoiceRow: RadioDelegate {
        id: choice

        required property string title
        required property string subtitle
        required property bool value

        Layout.fillWidth: true
        checked: screen.screenState.autoAddAll === choice.value
        text: choice.title
        Accessible.name: choice.title
        Accessible.description: choice.subtitle
        onClicked: screen.screenState.autoAddAll = choice.value

        contentItem: ColumnLayout {
            spacing: 2

            Label {
                Layout.fillWidth: true
                Layout.rightMargin: choice.indicator.width + 8
                text: choice.title
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.rightMargin: choice.indicator.width + 8
                text: choice.subtitle
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Material.hintTextColor
            }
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
                title: Strings.contact_settings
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

        BusyIndicator {
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            visible: screen.screenState.loading
            running: screen.screenState.loading
        }

        Flickable {
            anchors.fill: parent
            visible: !screen.screenState.loading
            contentHeight: column.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 4

                StateCheckRow {
                    objectName: "autoAddContactsRow"
                    visible: !screen.screenState.hasAutoAddConfig
                    title: Strings.auto_add_contacts
                    subtitle: Strings.when_enabled_contacts_will_be_auto_added_from_received_adverts
                    value: screen.screenState.autoAddAll
                    onToggled: value => screen.screenState.autoAddAll = value
                }
                ChoiceRow {
                    objectName: "autoAddAllRow"
                    visible: screen.screenState.hasAutoAddConfig
                    title: Strings.auto_add_all
                    subtitle: Strings.when_enabled_all_received_adverts_will_be_added_to_contacts
                    value: true
                }
                ChoiceRow {
                    objectName: "autoAddSelectedRow"
                    visible: screen.screenState.hasAutoAddConfig
                    title: Strings.auto_add_selected
                    subtitle: Strings.when_enabled_only_contact_types_selected_below_will_be_auto_added_to_contacts
                    value: false
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 42
                    visible: screen.screenState.hasAutoAddConfig
                    spacing: 0

                    StateCheckRow {
                        objectName: "chatUsersRow"
                        title: Strings.auto_add_chat_users
                        value: screen.screenState.autoAddChat
                        onToggled: value => screen.screenState.autoAddChat = value
                    }
                    StateCheckRow {
                        objectName: "repeatersRow"
                        title: Strings.auto_add_repeaters
                        value: screen.screenState.autoAddRepeater
                        onToggled: value => screen.screenState.autoAddRepeater = value
                    }
                    StateCheckRow {
                        objectName: "roomServersRow"
                        title: Strings.auto_add_room_servers
                        value: screen.screenState.autoAddRoomServer
                        onToggled: value => screen.screenState.autoAddRoomServer = value
                    }
                    StateCheckRow {
                        objectName: "sensorsRow"
                        title: Strings.auto_add_sensors
                        value: screen.screenState.autoAddSensor
                        onToggled: value => screen.screenState.autoAddSensor = value
                    }
                }
                StateCheckRow {
                    objectName: "overwriteOldestRow"
                    visible: screen.screenState.hasAutoAddConfig
                    title: Strings.overwrite_oldest
                    subtitle: Strings.when_enabled_oldest_non_favourite_contacts_are_overwritten_with_new_contacts_when_contacts_list_is_full
                    value: screen.screenState.overwriteOldest
                    onToggled: value => screen.screenState.overwriteOldest = value
                }
                SettingsHeading {
                    objectName: "maxHopsHeading"
                    visible: screen.screenState.hasMaxHops
                    title: Strings.auto_add_max_hops
                    subtitle: Strings.contacts_will_only_be_auto_added_based_on_max_hops_setting
                }
                Label {
                    Layout.topMargin: 8
                    visible: screen.screenState.hasMaxHops
                    text: (Strings.localeName, Strings.format("auto_add_max_hops_field_label", [0, 63]))
                    font.pixelSize: 12
                    color: Material.accentColor
                }
                TextField {
                    objectName: "maxHopsField"
                    Layout.fillWidth: true
                    visible: screen.screenState.hasMaxHops
                    Accessible.name: (Strings.localeName, Strings.format("auto_add_max_hops_field_label", [0, 63]))
                    text: screen.screenState.maxHopsText
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator {
                        regularExpression: /[0-9]{0,6}/
                    }
                    onTextEdited: screen.screenState.maxHopsText = text
                    onAccepted: FocusUtil.dismissKeyboard(screen)
                }
                MenuSeparator {
                    objectName: "autoAddDivider"
                    Layout.fillWidth: true
                    visible: screen.screenState.hasAutoAddConfig && !screen.screenState.hasMaxHops
                }
                PreferenceCheckRow {
                    objectName: "pullToRefreshRow"
                    setting: AppSettings.isContactsPullToRefreshEnabled
                    title: Strings.pull_to_refresh
                    subtitle: Strings.when_enabled_you_can_swipe_down_to_refresh_the_contacts_list
                }
                PreferenceCheckRow {
                    objectName: "showPublicKeysRow"
                    setting: AppSettings.isContactsListShowPublicKeyEnabled
                    title: Strings.show_public_keys
                    subtitle: Strings.when_enabled_public_keys_will_be_shown_in_contacts_list
                }
            }
        }
    }
}
