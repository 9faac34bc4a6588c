pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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

    // Creates the dialog shown; it answers and goes away when it closes.
    function openDialog(component: Component, properties: var) {
        properties.presenter = host.presenter;
        properties.visible = true;
        component.createObject(host, properties);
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
        // From its own file, so that the file dialogs' module loads on the
        // first pick rather than at the start.
        function onImagePickRequested(request) {
            const component = Qt.createComponent("qrc:/Trellune/ImageFileDialog.qml");
            const picker = component.createObject(host, {request, presenter: host.presenter, visible: true});
            // A picker that could not be made (the engine says why) answers as
            // one cancelled: the request never waits for a dialog not shown.
            if (!picker)
                host.presenter.answer(request, null);
        }
    }

    // A choice with a second, dimmer line under its text.
    component SubtitledRadio: RadioDelegate {
        id: radio

        property string subtitle

        contentItem: Column {
            Label {
                text: radio.text
                textFormat: Text.PlainText
            }
            Label {
                text: radio.subtitle
                opacity: 0.7
            }
        }
    }

    component AnsweringDialog: Dialog {
        id: answering

        property QmlDialogPresenter presenter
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
            text: answering.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            font.pixelSize: 20
        }
        onClosed: {
            answering.presenter.answer(answering.request, answering.answer);
            answering.destroy();
        }

        Connections {
            target: answering.presenter

            function onCloseAllRequested() {
                answering.answer = null;
                answering.close();
            }
        }
    }

    Component {
        id: confirmDialog

        AnsweringDialog {
            id: dialog

            property string message
            property string confirmText
            property string cancelText

            answer: false
            contentItem: Label {
                text: dialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "cancelButton"
                    text: dialog.cancelText
                    flat: true
                    onClicked: dialog.finish(false)
                }
                Button {
                    objectName: "confirmButton"
                    text: dialog.confirmText
                    flat: true
                    onClicked: dialog.finish(true)
                }
            }
        }
    }

    Component {
        id: infoDialog

        AnsweringDialog {
            id: dialog

            property string message

            objectName: "infoDialog"

            contentItem: ScrollView {
                implicitHeight: Math.min(contentHeight, 400)

                Label {
                    width: parent.width
                    text: dialog.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.dismiss
                    flat: true
                    onClicked: dialog.finish(null)
                }
            }
        }
    }

    Component {
        id: textInputDialog

        AnsweringDialog {
            id: dialog

            property string hintText
            property string initialValue
            property string keyboard
            // What the field holds now.
            property string typed: initialValue

            objectName: "textInputDialog"

            contentItem: TextField {
                text: dialog.initialValue
                placeholderText: dialog.hintText
                Accessible.name: dialog.hintText.length > 0 ? dialog.hintText : dialog.title
                focus: true
                inputMethodHints: dialog.keyboard === "number" ? Qt.ImhDigitsOnly
                                                               : dialog.keyboard === "decimal"
                                                                 ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                Component.onCompleted: {
                    selectAll();
                    forceActiveFocus();
                }
                onTextChanged: dialog.typed = text
                onAccepted: dialog.finish(text)
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.cancel
                    flat: true
                    onClicked: dialog.finish(null)
                }
                Button {
                    text: Strings.ok
                    flat: true
                    onClicked: dialog.finish(dialog.typed)
                }
            }
        }
    }

    Component {
        id: singleChoiceDialog

        AnsweringDialog {
            id: dialog

            property string message
            property var labels: []
            property bool showOk: false

            objectName: "singleChoiceDialog"

            contentItem: ScrollView {
                implicitHeight: Math.min(contentHeight, 400)

                ColumnLayout {
                    width: parent.width

                    Label {
                        Layout.fillWidth: true
                        text: dialog.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        visible: dialog.message.length > 0
                    }
                    Repeater {
                        model: dialog.labels

                        ItemDelegate {
                            required property int index
                            required property string modelData

                            Layout.fillWidth: true
                            text: modelData
                            onClicked: dialog.finish(index)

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
                    onClicked: dialog.finish(null)
                }
                Button {
                    text: Strings.ok
                    flat: true
                    visible: dialog.showOk
                    onClicked: dialog.finish(true)
                }
            }
        }
    }

    Component {
        id: pingDialog

        AnsweringDialog {
            id: dialog

            property var rows: []
            property int selectedSize: 1

            contentItem: ColumnLayout {
                Repeater {
                    model: dialog.rows

                    SubtitledRadio {
                        required property var modelData

                        Layout.fillWidth: true
                        checked: modelData.size === dialog.selectedSize
                        text: modelData.title
                        subtitle: modelData.subtitle
                        onClicked: dialog.finish(modelData.size)
                    }
                }
            }
            footer: DialogButtonBox {
                Button {
                    text: Strings.cancel
                    flat: true
                    onClicked: dialog.finish(null)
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

            objectName: "addContactDialog"

            Connections {
                target: dialog.presenter

                function onAddContactFinished(finished, added) {
                    if (finished === dialog.request && added)
                        dialog.finish("added");
                }
            }

            contentItem: ScrollView {
                implicitHeight: Math.min(contentHeight, 480)

                ColumnLayout {
                    width: parent.width
                    spacing: 12

                    ToolButton {
                        Layout.alignment: Qt.AlignRight
                        text: Strings.edit
                        Accessible.name: text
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
                        onClicked: dialog.presenter.addContactPressed(dialog.request)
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
}
