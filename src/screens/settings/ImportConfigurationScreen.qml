import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A configuration file's sections to apply to the radio: first the file
// choice, then the sections; the check button applies them.
Page {
    id: screen

    required property ImportConfigurationScreenState screenState

    title: Strings.import_config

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
                title: Strings.import_config
            }
            ProgressActionButtonWidget {
                objectName: "importButton"
                text: Strings.import_config
                iconName: "check"
                busy: screen.screenState.busy
                onActivated: screen.screenState.importConfiguration()
            }
        }
    }

    EmptyStateActionWidget {
        objectName: "fileChoice"
        anchors.fill: parent
        visible: !screen.screenState.loaded
        iconName: "upload_file"
        title: Strings.import_config
        subtitle: Strings.select_a_companion_configuration_file
        actionLabel: Strings.select_file
        action: () => screen.screenState.selectConfigurationFile()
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
