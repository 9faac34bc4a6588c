pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Switches of features still being tried out, stored at once. Their texts
// are the same in every language.
Page {
    id: screen

    title: Strings.experimental_settings

    required property ExperimentalSettingsScreenState screenState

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
                title: Strings.experimental_settings
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            InfoBannerWidget {
                objectName: "experimentalBanner"
                Layout.fillWidth: true
                colour: Theme.orange700
                text: Strings.these_settings_are_experimental_and_could_cause_issues
            }
            PreferenceCheckRow {
                objectName: "fastChannelSyncRow"
                setting: AppSettings.isExperimentalFastChannelSyncingEnabled
                title: "Faster Channel Syncing"
                subtitle: "When enabled, channels will sync much faster when connected via Bluetooth or Android USB."
            }
            PreferenceCheckRow {
                objectName: "companionClockDmsRow"
                setting: AppSettings.shouldUseCompanionTimestampForDms
                title: "Use Companion Clock for DMs"
                subtitle: "When enabled, DMs will use companion clock instead of app clock for timestamps."
            }
            PreferenceCheckRow {
                objectName: "companionClockCliRow"
                setting: AppSettings.shouldUseCompanionTimestampForCliCommands
                title: "Use Companion Clock for CLI"
                subtitle: "When enabled, CLI commands will use companion clock instead of app clock for timestamps."
            }
        }
    }
}
