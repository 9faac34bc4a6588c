import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The line-of-sight image's settings: the frequency, and each point's name
// and antenna height; the check closes the screen with them.
Page {
    id: screen

    required property LosMapToolSettingsScreenState screenState

    title: Strings.line_of_sight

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
                title: Strings.line_of_sight
                subtitle: Strings.image_settings
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                iconName: "check"
                text: Strings.image_settings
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

                TextField {
                    objectName: "frequencyField"
                    Layout.fillWidth: true
                    Layout.margins: 16
                    placeholderText: Strings.frequency_mhz
                    text: screen.screenState.frequencyText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    Accessible.name: Strings.frequency_mhz
                    onTextEdited: screen.screenState.frequencyText = text
                    onAccepted: focus = false
                }
                ListViewHeaderWidget {
                    Layout.fillWidth: true
                    title: Strings.point_a
                }
                TextField {
                    objectName: "nameAField"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: Strings.name
                    maximumLength: 32
                    text: screen.screenState.nameA
                    Accessible.name: Strings.name
                    onTextEdited: screen.screenState.nameA = text
                    onAccepted: focus = false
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
                    title: Strings.point_b
                }
                TextField {
                    objectName: "nameBField"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    placeholderText: Strings.name
                    maximumLength: 32
                    text: screen.screenState.nameB
                    Accessible.name: Strings.name
                    onTextEdited: screen.screenState.nameB = text
                    onAccepted: focus = false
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
