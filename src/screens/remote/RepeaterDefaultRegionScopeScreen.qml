pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The form that reads and sets a repeater's default region scope.
Page {
    id: screen

    required property RepeaterDefaultRegionScopeScreenState screenState

    title: Strings.default_region_scope

    header: RemoteAppBar {
        title: Strings.default_region_scope
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "getScopeButton"
            iconName: "refresh"
            text: Strings.reload + " " + Strings.default_region_scope
            indicatorColor: Theme.onAppBar
            busy: screen.screenState.loading
            onActivated: screen.screenState.getDefaultRegionScope()
        }
        ProgressActionButtonWidget {
            id: saveButton

            objectName: "setScopeButton"
            iconName: "check"
            text: Strings.default_region_scope
            indicatorColor: Theme.onAppBar
            busy: screen.screenState.saving
            onActivated: {
                FocusUtil.dismissKeyboard(saveButton);
                screen.screenState.setDefaultRegionScope();
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        InfoBannerWidget {
            Layout.fillWidth: true
            text: Strings.to_use_minimal_mesh_traffic_please_use_the_refresh_icons_to_request_the_info_you_need
        }
        Repeater {
            model: screen.screenState.notes

            Label {
                required property string modelData

                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: modelData
                wrapMode: Text.Wrap
            }
        }
        TextField {
            id: scopeInput

            objectName: "defaultScopeInput"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            placeholderText: Strings.default_region_scope
            Accessible.name: Strings.default_region_scope
            maximumLength: screen.screenState.maxCharacters
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: screen.screenState.scope
            onTextChanged: screen.screenState.scope = text
            Keys.onReturnPressed: scopeInput.focus = false
            Keys.onEnterPressed: scopeInput.focus = false
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
