pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The position a node advertises: the notice, the two fields (a "lat,lon"
// pair typed into the first fills both), the map button and the fetch.
Page {
    id: screen

    required property ChangePositionScreenState screenState

    title: Strings.change_position

    header: RemoteAppBar {
        title: Strings.change_position
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            id: saveButton

            objectName: "savePositionButton"
            iconName: "check"
            text: Strings.change_position
            busy: screen.screenState.saving
            onActivated: {
                FocusUtil.dismissKeyboard(saveButton);
                screen.screenState.save();
            }
        }
    }

    Connections {
        target: screen.screenState

        function onPairPasted() {
            FocusUtil.dismissKeyboard(saveButton);
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            InfoTextWidget {
                Layout.fillWidth: true
                visible: screen.screenState.notice.length > 0
                text: screen.screenState.notice
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Icon {
                    name: "place"
                    color: Material.hintTextColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 0

                    Label {
                        text: Strings.latitude
                        color: Material.hintTextColor
                    }
                    TextField {
                        id: latitudeField

                        objectName: "latitudeInput"
                        Layout.fillWidth: true
                        placeholderText: Strings.latitude
                        Accessible.name: Strings.latitude
                        // Digits, ".", "," and "-" only, typed or pasted.
                        validator: RegularExpressionValidator {
                            regularExpression: /[0-9.,-]*/
                        }
                        text: screen.screenState.latitude
                        onTextChanged: screen.screenState.latitude = text
                        Keys.onReturnPressed: longitudeField.forceActiveFocus()
                        Keys.onEnterPressed: longitudeField.forceActiveFocus()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 0

                    Label {
                        text: Strings.longitude
                        color: Material.hintTextColor
                    }
                    TextField {
                        id: longitudeField

                        objectName: "longitudeInput"
                        Layout.fillWidth: true
                        placeholderText: Strings.longitude
                        Accessible.name: Strings.longitude
                        validator: RegularExpressionValidator {
                            regularExpression: /[0-9.,-]*/
                        }
                        text: screen.screenState.longitude
                        onTextChanged: screen.screenState.longitude = text
                        Keys.onReturnPressed: longitudeField.focus = false
                        Keys.onEnterPressed: longitudeField.focus = false
                    }
                }
                ToolButton {
                    objectName: "pickOnMapButton"
                    text: Strings.map
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "map"
                        color: Material.foreground
                    }
                    onClicked: screen.screenState.pickOnMap()
                }
            }
            ProgressButton {
                objectName: "getPositionButton"
                Layout.fillWidth: true
                label: screen.screenState.reloadButtonText
                busy: screen.screenState.fetching
                onClicked: screen.screenState.getPosition()
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
