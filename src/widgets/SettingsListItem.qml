import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A list row on a card: the leading icon, the title in its colour with the
// subtitle below, and the trailing view (a right-pointing arrow when none is
// given). While busy a spinner takes the trailing view's place; the row stays
// tappable.
Pane {
    id: row

    property string iconName: ""
    // The font of `iconName` when it is not the Material font's (see Icon).
    property string iconFamily: ""
    property color iconColor: Material.foreground
    property string title: ""
    property color titleColor: Material.foreground
    property string subtitle: ""
    property color subtitleColor: Material.hintTextColor
    property Item trailing: null
    property bool busy: false
    // A function run on a long press, or null.
    property var longPressAction: null

    // The trailing view when none is given.
    readonly property Item arrow: Icon {
        name: "chevron_right"
    }

    signal tapped

    function longPress() {
        const action = row.longPressAction;
        if (typeof action === "function")
            action();
    }

    padding: 0
    Material.elevation: 1

    contentItem: ItemDelegate {
        objectName: "settingsRow"
        padding: 16
        Accessible.name: row.title
        Accessible.description: row.subtitle
        Accessible.onPressAction: row.tapped()
        onClicked: row.tapped()
        onPressAndHold: row.longPress()

        RightClickHandler {
            onRightClicked: row.longPress()
        }

        contentItem: RowLayout {
            spacing: 16

            Icon {
                visible: row.iconName.length > 0
                name: row.iconName
                family: row.iconFamily
                color: row.iconColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    color: row.titleColor
                    elide: Text.ElideRight
                    font.pixelSize: 16
                }
                Label {
                    Layout.fillWidth: true
                    visible: row.subtitle.length > 0
                    text: row.subtitle
                    textFormat: Text.PlainText
                    color: row.subtitleColor
                    wrapMode: Text.Wrap
                }
            }
            Item {
                objectName: "trailing"
                implicitWidth: row.busy ? 24 : row.trailing ? row.trailing.implicitWidth : 24
                implicitHeight: row.busy ? 24 : row.trailing ? row.trailing.implicitHeight : 24
                visible: !row.busy
                children: row.trailing ? [row.trailing] : [row.arrow]
            }
            BusyIndicator {
                objectName: "busyIndicator"
                visible: row.busy
                running: row.busy
                implicitWidth: 24
                implicitHeight: 24
            }
        }
    }
}
