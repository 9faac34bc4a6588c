import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The name page of the setup: the avatar of the typed name (the logo while
// it is empty), the radio's short key, the name field and Continue.
SetupPage {
    id: page

    signal next

    SetNameTabState {
        id: nameState

        onSaved: page.next()
    }

    Component.onCompleted: nameState.start()

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 80
        implicitHeight: 80

        GradientAvatar {
            objectName: "nameAvatar"
            anchors.fill: parent
            visible: nameState.nameText.length > 0
            contactType: 1
            name: nameState.nameText
            radius: 40
            initialsFontSize: 28
            tapAction: () => nameState.showAvatarHint()
        }
        Image {
            objectName: "nameLogo"
            anchors.fill: parent
            visible: nameState.nameText.length === 0
            source: "qrc:/assets/images/logo_stacked.png"
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }
    Label {
        objectName: "displayName"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: nameState.displayName
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 18
        elide: Text.ElideRight
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: nameState.shortPublicKey
        textFormat: Text.PlainText
        opacity: 0.7
    }
    TextField {
        id: nameField

        objectName: "nameField"
        Layout.fillWidth: true
        placeholderText: Strings.enter_your_name
        text: nameState.nameText
        maximumLength: 31
        inputMethodHints: Qt.ImhNoPredictiveText
        leftPadding: 36
        Accessible.name: Strings.enter_your_name
        onTextEdited: nameState.nameText = text
        onAccepted: nextItemInFocusChain().forceActiveFocus()

        Icon {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: "person"
            opacity: 0.7
        }
    }
    ProgressButton {
        objectName: "continueButton"
        Layout.fillWidth: true
        label: Strings.continue_
        busy: nameState.busy
        onClicked: {
            FocusUtil.dismissKeyboard(nameField);
            nameState.save();
        }
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.your_name_will_be_shown_publicly_on_the_mesh + " " + Strings.you_can_change_this_later_in_the_settings_screen
        wrapMode: Text.Wrap
        opacity: 0.7
        font.pixelSize: 13
    }
}
