pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The application's icon, name and version, credits, the change log button,
// the link groups as cards and the translation credits.
Page {
    id: screen

    required property AboutScreenState screenState

    title: Strings.about_trellune

    header: ToolBar {
        Material.foreground: Theme.onAppBar
        Material.elevation: 0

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
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.about_trellune
            }
        }
    }

    Flickable {
        id: flickable

        objectName: "aboutFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 8
            y: 8
            width: flickable.width - 16
            spacing: 0

            // Ten taps open the developer-mode password; a long press (or a
            // right click) turns developer mode off.
            AbstractButton {
                objectName: "appIcon"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 100
                implicitHeight: 100
                text: "Trellune"
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: screen.screenState.tapIcon()
                onClicked: screen.screenState.tapIcon()
                onPressAndHold: screen.screenState.longPressIcon()

                contentItem: Image {
                    source: "qrc:/assets/images/icon.png"
                    sourceSize.width: 100
                    sourceSize.height: 100
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                RightClickHandler {
                    onRightClicked: screen.screenState.longPressIcon()
                }
            }
            Item {
                implicitHeight: 12
            }
            Label {
                objectName: "versionLine"
                Layout.alignment: Qt.AlignHCenter
                visible: text.length > 0
                text: screen.screenState.versionLine
                textFormat: Text.PlainText
                font.bold: true
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenState.mobileAppCredit
                textFormat: Text.PlainText
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenState.firmwareCredit
                textFormat: Text.PlainText
            }
            Item {
                implicitHeight: 6
            }
            Button {
                objectName: "changeLogButton"
                Layout.alignment: Qt.AlignHCenter
                highlighted: true
                text: Strings.view_change_log
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.openChangeLog()

                contentItem: RowLayout {
                    spacing: 8

                    Icon {
                        name: "history"
                        size: 18
                        color: Theme.onAppBar
                    }
                    Label {
                        text: Strings.view_change_log
                        color: Theme.onAppBar
                        font.bold: true
                    }
                }
            }
            Item {
                implicitHeight: 12
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Repeater {
                    model: screen.screenState.linkRows

                    // A group's title, or one link's card.
                    delegate: Column {
                        id: entry

                        required property string kind
                        required property string title
                        required property string subtitle
                        required property string icon
                        required property bool iconBrand
                        required property string iconColour
                        required property string titleColour
                        required property string subtitleColour
                        required property string url

                        Layout.fillWidth: true

                        ListViewHeaderWidget {
                            width: parent.width
                            visible: entry.kind === "header"
                            title: entry.title
                            margin: 4
                            topPadding: 12
                        }
                        BottomSheetActionCard {
                            objectName: "linkCard"
                            width: parent.width
                            visible: entry.kind === "link"
                            iconName: entry.icon
                            iconFamily: entry.iconBrand ? IconFont.brandFamily : ""
                            iconColor: entry.iconColour.length > 0 ? entry.iconColour : Material.foreground
                            title: entry.title
                            titleColor: entry.titleColour.length > 0 ? entry.titleColour : Material.foreground
                            subtitle: entry.subtitle
                            subtitleColor: entry.subtitleColour.length > 0 ? entry.subtitleColour
                                                                           : Material.hintTextColor
                            onTapped: screen.screenState.openLink(entry.url)
                        }
                    }
                }
                ListViewHeaderWidget {
                    Layout.fillWidth: true
                    title: Strings.language_translations
                    margin: 4
                    topPadding: 12
                }
                Pane {
                    objectName: "translationCard"
                    Layout.fillWidth: true
                    Material.elevation: 1

                    Column {
                        width: parent.width
                        spacing: 4

                        Repeater {
                            model: screen.screenState.translationLines

                            delegate: Label {
                                required property string modelData

                                width: parent ? parent.width : 0
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }
}
