pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The radio tools, one card each, in a fixed order.
Page {
    id: screen

    required property ToolsScreenState screenState

    title: Strings.tools

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.tools
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ListView {
            id: cardList

            objectName: "toolCards"
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8
            clip: true
            model: screen.screenState.cards

            delegate: BottomSheetActionCard {
                required property var modelData
                required property int index

                objectName: "toolCard"
                width: ListView.view.width
                iconName: modelData.iconName
                title: modelData.title
                subtitle: modelData.subtitle
                onTapped: screen.screenState.open(index)
            }
        }
    }
}
