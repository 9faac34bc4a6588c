import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Adds a quick message, or edits the one given.
Page {
    id: screen

    // The screen's argument: the quick message to edit, or nothing.
    property var quickMessage: ({})

    title: screenState.title

    AddQuickMessageScreenState {
        id: screenState
    }

    Component.onCompleted: {
        screenState.open(quickMessage || {});
        field.forceActiveFocus();
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screenState.goBack()
            }
            Label {
                Layout.fillWidth: true
                text: screenState.title
                font.pixelSize: 20
            }
            ToolButton {
                objectName: "saveButton"
                text: screenState.title
                Accessible.name: screenState.title
                enabled: !screenState.saving
                contentItem: Icon {
                    name: "check"
                    color: Theme.onAppBar
                }
                onClicked: screenState.save()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        TextField {
            id: field

            objectName: "textField"
            Layout.fillWidth: true
            placeholderText: Strings.message
            Accessible.name: Strings.message
            text: screenState.text
            inputMethodHints: Qt.ImhNone
            onTextEdited: screenState.text = text
            onAccepted: focus = false
        }
        Label {
            Layout.alignment: Qt.AlignRight
            text: screenState.characterCount + "/" + screenState.maxCharacters
            opacity: 0.7
        }
        CheckDelegate {
            objectName: "favourite"
            Layout.fillWidth: true
            text: Strings.favourite + "\n" + Strings.show_in_the_quick_messages_hot_bar
            Accessible.name: Strings.favourite
            focusPolicy: Qt.StrongFocus
            checked: screenState.favourite
            onToggled: screenState.favourite = checked
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
