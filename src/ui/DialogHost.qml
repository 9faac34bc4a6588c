import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Trellune

// Shows what the dialog presenter asks for, one dialog object per request,
// and reports each answer back by the request number. Texts from outside are
// plain text.
Item {
    id: host

    required property QmlDialogPresenter presenter
    readonly property alias messageBar: messageBar

    anchors.fill: parent

    function openDialog(component, properties) {
        const dialog = component.createObject(host, properties);
        dialog.closed.connect(() => dialog.destroy());
        dialog.open();
        return dialog;
    }

    MessageBar {
        id: messageBar

        objectName: "messageBar"
        onClosedFully: host.presenter.messageBarClosed()
    }

    Connections {
        target: host.presenter

        function onMessageBarRequested(kind, title, message, durationMs) {
            messageBar.showBar(kind, title, message, durationMs);
        }
        function onCloseMessageBarRequested() {
            if (messageBar.visible)
                messageBar.close();
            else
                host.presenter.messageBarClosed();
        }
        function onConfirmRequested(request, title, message, confirmText, cancelText) {
            host.openDialog(confirmDialog, {request, title, message, confirmText, cancelText});
        }
        function onInfoRequested(request, title, message) {
            host.openDialog(infoDialog, {request, title, message});
        }
        function onTextInputRequested(request, title, hintText, initialValue, keyboard) {
            host.openDialog(textInputDialog, {request, title, hintText, initialValue, keyboard});
        }
        function onSingleChoiceRequested(request, title, message, labels, showOk) {
            host.openDialog(singleChoiceDialog, {request, title, message, labels, showOk});
        }
        function onPingRequested(request, title, rows, selectedSize) {
            host.openDialog(pingDialog, {request, title, rows, selectedSize});
        }
        function onAddContactRequested(request, name, shortPublicKey, type) {
            host.openDialog(addContactDialog, {request, name, shortPublicKey, contactType: type});
        }
        function onImagePickRequested(request) {
            const dialog = imageDialog.createObject(host, {request});
            dialog.open();
        }
    }

    component AnsweringDialog: Dialog {
        property int request: 0
        // Set before closing; a dialog closed any other way answers null.
        property var answer: null

        function finish(value) {
            answer = value;
            close();
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        modal: true
        header: Label {
            visible: text.length > 0
            padding: 24
            bottomPadding: 0
            text: title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            font.pixelSize: 20
        }
        onClosed: host.presenter.answer(request, answer)
    }

    Component {
        id: confirmDialog

        AnsweringDialog {
            property string message
            property string confirmText
            property string cancelText

            answer: false
            contentItem: Label {
                text: message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "cancelButton"
                    text: cancelText
                    flat: true
                    onClicked: finish(false)
                }
                Button {
                    objectName: "confirmButton"
                    text: confirmText
                    flat: true
                    onClicked: finish(true)
                }
            }
        }
    }

    Component {
        id: infoDialog

        AnsweringDialog {
            property string message

            contentItem: ScrollView {
                implicitHeight: Math.min(infoText.implicitHeight, 400)

                Label {
                    id: infoText

                    width: parent.width
                    text: message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.dismiss
                    flat: true
                    onClicked: finish(null)
                }
            }
        }
    }

    Component {
        id: textInputDialog

        AnsweringDialog {
            property string hintText
            property string initialValue
            property string keyboard

            contentItem: TextField {
                id: field

                text: initialValue
                placeholderText: hintText
                focus: true
                inputMethodHints: keyboard === "number" ? Qt.ImhDigitsOnly
                                                        : keyboard === "decimal" ? Qt.ImhFormattedNumbersOnly
                                                                                 : Qt.ImhNone
                Component.onCompleted: {
                    selectAll();
                    forceActiveFocus();
                }
                onAccepted: finish(text)
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.cancel
                    flat: true
                    onClicked: finish(null)
                }
                Button {
                    text: Strings.ok
                    flat: true
                    onClicked: finish(field.text)
                }
            }
        }
    }

    Component {
        id: singleChoiceDialog

        AnsweringDialog {
            property string message
            property var labels: []
            property bool showOk: false

            contentItem: ScrollView {
                implicitHeight: Math.min(choiceColumn.implicitHeight, 400)

                ColumnLayout {
                    id: choiceColumn

                    width: parent.width

                    Label {
                        Layout.fillWidth: true
                        text: message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        visible: message.length > 0
                    }
                    Repeater {
                        model: labels

                        ItemDelegate {
                            required property int index
                            required property string modelData

                            Layout.fillWidth: true
                            text: modelData
                            onClicked: finish(index)

                            Icon {
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron_right"
                            }
                        }
                    }
                }
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.cancel
                    flat: true
                    onClicked: finish(null)
                }
                Button {
                    text: Strings.ok
                    flat: true
                    visible: showOk
                    onClicked: finish(true)
                }
            }
        }
    }

    Component {
        id: pingDialog

        AnsweringDialog {
            property var rows: []
            property int selectedSize: 1

            contentItem: ColumnLayout {
                Repeater {
                    model: rows

                    RadioDelegate {
                        required property var modelData

                        Layout.fillWidth: true
                        checked: modelData.size === selectedSize
                        contentItem: Column {
                            Label {
                                text: modelData.title
                                textFormat: Text.PlainText
                            }
                            Label {
                                text: modelData.subtitle
                                opacity: 0.7
                            }
                        }
                        onClicked: finish(modelData.size)
                    }
                }
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.cancel
                    flat: true
                    onClicked: finish(null)
                }
            }
        }
    }

    Component {
        id: addContactDialog

        AnsweringDialog {
            id: dialog

            property string name
            property string shortPublicKey
            property int contactType: 0

            Connections {
                target: host.presenter

                function onAddContactFinished(finished, added) {
                    if (finished === dialog.request && added)
                        dialog.finish("added");
                }
            }

            contentItem: ScrollView {
                implicitHeight: Math.min(addColumn.implicitHeight, 480)

                ColumnLayout {
                    id: addColumn

                    width: parent.width
                    spacing: 12

                    ToolButton {
                        Layout.alignment: Qt.AlignRight
                        contentItem: Icon {
                            name: "edit"
                        }
                        onClicked: dialog.finish("edit")
                    }
                    ContactAvatar {
                        Layout.alignment: Qt.AlignHCenter
                        contactType: dialog.contactType
                        name: dialog.name
                        radius: 32
                        initialsFontSize: 24
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: dialog.name
                        textFormat: Text.PlainText
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: dialog.shortPublicKey
                        textFormat: Text.PlainText
                    }
                    ProgressButton {
                        Layout.fillWidth: true
                        label: Strings.add_contact
                        onClicked: host.presenter.addContactPressed(dialog.request)
                    }
                    ProgressOutlinedTextButtonWidget {
                        Layout.fillWidth: true
                        label: Strings.dismiss
                        onClicked: dialog.finish(null)
                    }
                }
            }
        }
    }

    Component {
        id: imageDialog

        FileDialog {
            property int request: 0

            objectName: "imageFileDialog"
            fileMode: FileDialog.OpenFile
            nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"]
            onAccepted: {
                host.presenter.answer(request, selectedFile);
                destroy();
            }
            onRejected: {
                host.presenter.answer(request, null);
                destroy();
            }
        }
    }
}
