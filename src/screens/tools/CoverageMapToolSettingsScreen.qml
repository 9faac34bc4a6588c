import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The two antenna heights of a coverage request, each under its header;
// the check closes the screen with them.
Page {
    id: screen

    required property CoverageMapToolSettingsScreenState screenState

    title: Strings.antenna_coverage

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                Accessible.onPressAction: screen.screenState.goBack()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.antenna_coverage
                subtitle: Strings.settings
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                iconName: "check"
                text: Strings.settings
                indicatorColor: Theme.onAppBar
                onActivated: {
                    FocusUtil.dismissKeyboard(screen);
                    screen.screenState.save();
                }
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ScrollView {
            id: scroller

            anchors.fill: parent
            contentWidth: availableWidth

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 8

                ListViewHeaderWidget {
                    Layout.fillWidth: true
                    title: Strings.selected_point
                    subtitle: Strings.height_of_antenna_at_selected_point
                }
                TextField {
                    objectName: "heightAField"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: Strings.antenna_height_meters_above_ground
                    text: screen.screenState.heightAText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    Accessible.name: Strings.antenna_height_meters_above_ground
                    onTextEdited: screen.screenState.heightAText = text
                    onAccepted: focus = false
                }
                ListViewHeaderWidget {
                    Layout.fillWidth: true
                    title: Strings.receiving_antenna
                    subtitle: Strings.height_of_receiving_antenna
                }
                TextField {
                    objectName: "heightBField"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: Strings.antenna_height_meters_above_ground
                    text: screen.screenState.heightBText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    Accessible.name: Strings.antenna_height_meters_above_ground
                    onTextEdited: screen.screenState.heightBText = text
                    onAccepted: focus = false
                }
            }
        }
    }
}
