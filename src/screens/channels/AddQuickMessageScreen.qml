import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Adds a quick message, or edits the one given.
Page {
    id: screen

    required property AddQuickMessageScreenState screenState

    title: screen.screenState.title

    Component.onCompleted: field.forceActiveFocus()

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
                onClicked: screen.screenState.goBack()
            }
            Label {
                Layout.fillWidth: true
                text: screen.screenState.title
                font.pixelSize: 20
            }
            ToolButton {
                objectName: "saveButton"
                text: screen.screenState.title
                Accessible.name: screen.screenState.title
                enabled: !screen.screenState.busy
                contentItem: Icon {
                    name: "check"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.save()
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
            text: screen.screenState.text
            inputMethodHints: Qt.ImhNone
            onTextEdited: screen.screenState.text = text
            onAccepted: focus = false
        }
        Label {
            Layout.alignment: Qt.AlignRight
            text: screen.screenState.characterCount + "/" + screen.screenState.maxCharacters
            opacity: 0.7
        }
        CheckDelegate {
            objectName: "favourite"
            Layout.fillWidth: true
            text: Strings.favourite + "\n" + Strings.show_in_the_quick_messages_hot_bar
            Accessible.name: Strings.favourite
            focusPolicy: Qt.StrongFocus
            checked: screen.screenState.favourite
            onToggled: screen.screenState.favourite = checked
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
