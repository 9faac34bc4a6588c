import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The app bar of the remote-management screens: back, the title with its
// subtitle, and the screen's own buttons at the end.
ToolBar {
    id: bar

    property string title: ""
    property string subtitle: ""
    default property alias actions: row.data

    signal back

    Material.foreground: Theme.onAppBar

    RowLayout {
        id: row

        anchors.fill: parent

        ToolButton {
            objectName: "backButton"
            text: Strings.back
            Accessible.name: text
            Accessible.onPressAction: clicked()
            contentItem: Icon {
                name: "arrow_back"
                color: Theme.onAppBar
            }
            onClicked: bar.back()
        }
        AppBarTitle {
            // Takes the room left by the buttons; its own width never feeds
            // back into the bar's.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            title: bar.title
            subtitle: bar.subtitle
        }
    }
}
