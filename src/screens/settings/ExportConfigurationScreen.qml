import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The sections of the radio's configuration to save; the check button saves them.
Page {
    id: screen

    required property ExportConfigurationScreenState screenState

    title: Strings.export_config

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
                title: Strings.export_config
            }
            ProgressActionButtonWidget {
                objectName: "exportButton"
                text: Strings.export_config
                iconName: "check"
                busy: screen.screenState.busy
                onActivated: screen.screenState.exportConfiguration()
            }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: !screen.screenState.loaded
        running: visible
    }
    ConfigurationSectionList {
        objectName: "sectionList"
        anchors.fill: parent
        visible: screen.screenState.loaded
        infoText: screen.screenState.infoText
        rows: screen.screenState.rows
        onToggled: (section, checked) => screen.screenState.setSelected(section, checked)
        onSelectAllClicked: screen.screenState.selectAll()
        onDeselectAllClicked: screen.screenState.deselectAll()
    }
}
