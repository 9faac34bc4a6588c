pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A contact's outgoing path by hand: the hop hashes as text or picked from
// the stored repeaters, each entry with the repeaters it matches.
Page {
    id: screen

    required property SetContactPathScreenState screenState

    title: Strings.set_path

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.set_path
                subtitle: screen.screenState.subtitle
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                iconName: "check"
                text: Strings.set_path
                busy: screen.screenState.busy
                onActivated: {
                    screen.forceActiveFocus();
                    screen.screenState.save();
                }
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page gives the form its size, not the other way round.
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 8

            InfoTextWidget {
                Layout.fillWidth: true
                Layout.margins: 8
                text: screen.screenState.infoText
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                visible: screen.screenState.multiByte

                ComboBox {
                    objectName: "hashSizeInput"
                    Layout.fillWidth: true
                    Accessible.name: Strings.path_hash_size
                    model: [Strings.one_byte_max_64_hops, Strings.two_byte_max_32_hops, Strings.three_byte_max_21_hops]
                    // A stored 4-byte path marks no entry.
                    currentIndex: screen.screenState.bytesPerHop <= 3 ? screen.screenState.bytesPerHop - 1 : -1
                    displayText: currentIndex >= 0 ? currentText : Strings.path_hash_size
                    onActivated: index => screen.screenState.setBytesPerHop(index + 1)
                }
                ToolButton {
                    text: Strings.path_hash_size
                    Accessible.name: text
                    contentItem: Icon {
                        name: "info"
                        color: Theme.onBackground
                    }
                    onClicked: screen.screenState.showPathHashSizeInfo()
                }
            }
            Label {
                Layout.leftMargin: 16
                text: Strings.path
                opacity: 0.7
                font.pixelSize: 12
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8

                TextField {
                    id: pathInput

                    objectName: "pathInput"
                    Layout.fillWidth: true
                    placeholderText: screen.screenState.hint
                    Accessible.name: Strings.path
                    text: screen.screenState.pathText
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: screen.screenState.pathText = text
                }
                ToolButton {
                    objectName: "clearPathButton"
                    text: Strings.clear
                    Accessible.name: text
                    contentItem: Icon {
                        name: "clear"
                        color: Theme.onBackground
                    }
                    onClicked: screen.screenState.pathText = ""
                }
            }
            ListView {
                objectName: "entryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: screen.screenState.entries
                Accessible.role: Accessible.List
                Accessible.name: Strings.path

                delegate: ItemDelegate {
                    id: entryRow

                    required property int index
                    required property string firstByte
                    required property string title
                    required property string countText
                    required property bool manyRepeaters

                    width: ListView.view.width
                    Accessible.name: title
                    Accessible.description: countText
                    onClicked: screen.screenState.showKnownRepeaters(index)

                    contentItem: RowLayout {
                        spacing: 16

                        Rectangle {
                            width: 36
                            height: 36
                            radius: 18
                            color: Theme.grey600

                            Label {
                                anchors.centerIn: parent
                                text: entryRow.firstByte
                                color: "white"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: entryRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Label {
                                text: entryRow.countText
                                color: entryRow.manyRepeaters ? Theme.failure : Material.hintTextColor
                                font.pixelSize: 12
                            }
                        }
                        CustomPopupMenu {
                            text: Strings.remove_from_path
                            entries: [
                                TextMenuItem {
                                    text: Strings.remove_from_path
                                    action: () => screen.screenState.removePathIndex(entryRow.index)
                                }
                            ]
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "addRepeatersButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        text: Strings.select_repeaters
        Accessible.name: text
        Material.background: Theme.floatingButton
        contentItem: Icon {
            name: "add"
            color: Theme.onFloatingButton
        }
        onClicked: screen.screenState.pickRepeaters()
    }
}
