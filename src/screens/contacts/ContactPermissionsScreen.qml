pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// What the own radio grants one contact, read from the radio and written
// back by the check button.
Page {
    id: screen

    required property ContactPermissionsScreenState screenState

    title: Strings.permissions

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
                title: Strings.permissions
                subtitle: screen.screenState.subtitle
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                iconName: "check"
                text: Strings.confirm
                busy: screen.screenState.busy
                indicatorColor: Theme.onAppBar
                onActivated: {
                    FocusUtil.dismissKeyboard(screen);
                    screen.screenState.save();
                }
            }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: screen.screenState.loading
        running: visible
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        visible: !screen.screenState.loading
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 8

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.these_permissions_only_take_effect_when_your_telemetry_settings_are_set_to_specific_contacts
            }
            PermissionQuestion {
                objectName: "baseQuestion"
                Layout.fillWidth: true
                header: Strings.allow_telemetry_requests
                noText: Strings.telemetry_requests_will_be_ignored_from_this_contact
                yesText: Strings.telemetry_requests_will_be_allowed_from_this_contact
                allowed: screen.screenState.allowTelemetryBase
                onChosen: allow => screen.screenState.allowTelemetryBase = allow
            }
            PermissionQuestion {
                objectName: "locationQuestion"
                Layout.fillWidth: true
                header: Strings.include_location_in_your_telemetry_to_this_contact
                noText: Strings.location_will_be_excluded_from_your_telemetry_when_requested_by_this_contact
                yesText: Strings.location_will_be_included_in_your_telemetry_when_requested_by_this_contact
                allowed: screen.screenState.allowTelemetryLocation
                onChosen: allow => screen.screenState.allowTelemetryLocation = allow
            }
            PermissionQuestion {
                objectName: "environmentQuestion"
                Layout.fillWidth: true
                header: Strings.include_environment_sensors_in_your_telemetry_to_this_contact
                noText: Strings.environment_sensors_will_be_excluded_from_your_telemetry_when_requested_by_this_contact
                yesText: Strings.environment_sensors_will_be_included_in_your_telemetry_when_requested_by_this_contact
                allowed: screen.screenState.allowTelemetryEnvironment
                onChosen: allow => screen.screenState.allowTelemetryEnvironment = allow
            }
            PermissionQuestion {
                objectName: "remoteCliQuestion"
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                visible: screen.screenState.showRemoteCli
                header: Strings.allow_remote_cli
                noText: Strings.cli_commands_received_from_this_contact_will_be_ignored
                yesText: Strings.cli_commands_received_from_this_contact_will_be_allowed + " "
                         + Strings.this_allows_your_node_to_be_remotely_managed
                allowed: screen.screenState.allowRemoteCli
                onChosen: allow => screen.screenState.allowRemoteCli = allow
            }
        }
    }
}
