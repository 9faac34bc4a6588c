import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The app bar of the channel management screens: a back button, the title
// with an optional subtitle (the channel's name), and the screen's actions.
ToolBar {
    id: bar

    property string title: ""
    property string subtitle: ""
    // The screen's action buttons, placed at the end.
    default property alias actions: actionRow.data

    signal back

    Material.foreground: Theme.onAppBar
    Material.background: Theme.appBar

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "backButton"
            text: Strings.back
            Accessible.name: Strings.back
            contentItem: Icon {
                name: "arrow_back"
                color: Theme.onAppBar
            }
            onClicked: bar.back()
        }
        AppBarTitle {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            title: bar.title
            subtitle: bar.subtitle
            titleSize: bar.subtitle.length > 0 ? 18 : 20
        }
        RowLayout {
            id: actionRow

            spacing: 0
        }
    }
}
