import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The form that adds one region to a repeater.
Page {
    id: screen

    required property RepeaterAddRegionScreenState screenState

    title: Strings.add_region

    header: RemoteAppBar {
        title: Strings.add_region
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            id: saveButton

            objectName: "saveRegionButton"
            iconName: "check"
            text: Strings.add_region
            indicatorColor: Theme.onAppBar
            busy: screen.screenState.saving
            onActivated: {
                FocusUtil.dismissKeyboard(saveButton);
                screen.screenState.save();
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Label {
            text: Strings.region_name
        }
        TextField {
            id: nameInput

            objectName: "regionNameInput"
            Layout.fillWidth: true
            focus: true
            placeholderText: screen.screenState.hint
            Accessible.name: Strings.region_name
            maximumLength: screen.screenState.maxCharacters
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: screen.screenState.name
            onTextChanged: screen.screenState.name = text
            Keys.onReturnPressed: nameInput.focus = false
            Keys.onEnterPressed: nameInput.focus = false
            Component.onCompleted: nameInput.forceActiveFocus()
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
