pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One heard node of the discover list: avatar, name, short key, when it was
// last heard and over how many hops; a check box in selection mode, else the
// check mark of an added node or its "Add" button.
ItemDelegate {
    id: row

    required property int index
    required property string name
    required property string shortKey
    required property int type
    required property string lastHeard
    required property string hopText
    required property bool added
    required property bool adding
    required property bool selected
    property bool selecting: false

    signal tapped(int row)
    signal longPressed(int row)
    signal toggled(int row)
    signal addRequested(int row)
    signal removeRequested(int row)

    Accessible.name: name
    Accessible.description: shortKey
    onClicked: row.tapped(row.index)
    onPressAndHold: row.longPressed(row.index)

    contentItem: RowLayout {
        spacing: 16

        GradientAvatar {
            contactType: row.type
            name: row.name
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                text: row.shortKey
                textFormat: Text.PlainText
                opacity: 0.7
                font.pixelSize: 12
            }
            RowLayout {
                spacing: 4

                Icon {
                    name: "sensors"
                    size: 14
                    color: Theme.onBackground
                }
                Label {
                    text: row.hopText.length > 0 ? row.lastHeard + " • " + row.hopText : row.lastHeard
                    opacity: 0.7
                    font.pixelSize: 12
                }
            }
        }
        // The check box exists only in selection mode, and only the trailing
        // button the row shows is built: rows are built a screen at a time.
        // They stand in a row of their own: the row's layout keeps the same
        // items while they come and go.
        Row {
            Repeater {
                model: row.selecting ? 1 : 0

                CheckBox {
                    objectName: "selectBox"
                    checked: row.selected
                    // No label of its own: the row shows the name, as plain text.
                    Accessible.name: row.name
                    onClicked: row.toggled(row.index)
                }
            }
            Repeater {
                model: !row.selecting && row.added ? 1 : 0

                ToolButton {
                    objectName: "removeContactButton"
                    text: Strings.remove_added_contact
                    Accessible.name: text
                    contentItem: Icon {
                        name: "check"
                        color: Theme.primary
                    }
                    onClicked: row.removeRequested(row.index)
                }
            }
            Repeater {
                model: !row.selecting && !row.added ? 1 : 0

                CustomOutlinedButton {
                    objectName: "addButton"
                    label: Strings.add
                    busy: row.adding
                    onClicked: row.addRequested(row.index)
                }
            }
        }
    }
}
