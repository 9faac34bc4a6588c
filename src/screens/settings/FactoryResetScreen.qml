import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// What a factory reset erases, and the button that does it after a question.
Page {
    id: screen

    required property FactoryResetScreenState screenState

    title: Strings.factory_reset

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.factory_reset
                subtitle: screen.screenState.subtitle
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16

            InfoTextWidget {
                Layout.fillWidth: true
                text: screen.screenState.infoText
            }
            ProgressButton {
                objectName: "factoryResetButton"
                Layout.fillWidth: true
                label: Strings.factory_reset
                backgroundColor: Theme.failure
                onClicked: screen.screenState.factoryReset()
            }
        }
    }
}
