pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One permission question: its header, then a "No" and a "Yes" row, each a
// radio button with the row's explanation. Choosing reports the answer.
ColumnLayout {
    id: question

    property string header: ""
    property string noText: ""
    property string yesText: ""
    property bool allowed: false

    signal chosen(bool allow)

    spacing: 0

    ListViewHeaderWidget {
        Layout.fillWidth: true
        title: question.header
    }
    Repeater {
        model: [false, true]

        delegate: RadioDelegate {
            id: choice

            required property bool modelData

            objectName: (choice.modelData ? "yes" : "no") + "Choice"
            Layout.fillWidth: true
            text: choice.modelData ? Strings.yes : Strings.no
            focusPolicy: Qt.StrongFocus
            checked: question.allowed === choice.modelData
            Accessible.name: text
            Accessible.description: choice.modelData ? question.yesText : question.noText
            onClicked: question.chosen(choice.modelData)
            contentItem: ColumnLayout {
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    rightPadding: choice.indicator.width + choice.spacing
                    text: choice.text
                    font.pixelSize: 16
                }
                Label {
                    Layout.fillWidth: true
                    rightPadding: choice.indicator.width + choice.spacing
                    text: choice.modelData ? question.yesText : question.noText
                    color: Material.hintTextColor
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
