pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The one switch for automatic error reports; it applies at the next start.
Page {
    id: screen

    title: Strings.bug_reporting

    required property BugReportingSettingsScreenState screenState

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
                title: Strings.bug_reporting
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        Column {
            anchors.fill: parent

            // One check-box row; a tap anywhere on it toggles the setting.
            ItemDelegate {
                id: autoReportRow

                readonly property string subtitleText: Strings.when_enabled_app_errors_will_be_sent_to_bugsnag + " "
                                                       + Strings.restart_app_to_apply_changes

                objectName: "autoReportRow"
                width: parent.width
                padding: 16
                checked: screen.screenState.autoReportEnabled
                Accessible.role: Accessible.CheckBox
                Accessible.checkable: true
                Accessible.checked: checked
                Accessible.name: Strings.auto_report_errors
                Accessible.description: subtitleText
                onClicked: screen.screenState.toggle()

                contentItem: RowLayout {
                    spacing: 16

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: Strings.auto_report_errors
                            font.pixelSize: 16
                        }
                        Label {
                            Layout.fillWidth: true
                            text: autoReportRow.subtitleText
                            wrapMode: Text.Wrap
                            color: Material.hintTextColor
                        }
                    }
                    CheckBox {
                        checked: autoReportRow.checked
                        focusPolicy: Qt.NoFocus
                        Accessible.ignored: true
                        // The row's value follows the stored setting, not the click.
                        onToggled: {
                            checked = Qt.binding(() => autoReportRow.checked);
                            screen.screenState.toggle();
                        }
                    }
                }
            }
        }
    }
}
