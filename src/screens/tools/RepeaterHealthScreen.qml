pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The stored repeaters, online or offline by when they were last heard.
Page {
    id: screen

    required property RepeaterHealthScreenState screenState

    title: Strings.repeater_health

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
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.repeater_health
            }
            FilterPopupMenu {
                objectName: "durationMenu"
                iconName: "more_vert"
                iconColor: Theme.onAppBar
                text: Strings.offline_after
                plainEntries: {
                    const entries = [{
                            kind: "label",
                            text: Strings.offline_after
                        }];
                    for (const duration of screen.screenState.durations)
                        entries.push({
                            kind: "radio",
                            label: duration.label,
                            value: duration.seconds,
                            groupValue: screen.screenState.offlineAfter,
                            checked: duration.seconds === screen.screenState.offlineAfter,
                            action: () => screen.screenState.setOfflineAfter(duration.seconds)
                        });
                    return entries;
                }
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.repeaters_are_considered_online_if_an_advert_is_heard_recently
            }
            Flickable {
                Layout.fillWidth: true
                implicitHeight: pills.implicitHeight + 16
                contentWidth: pills.implicitWidth + 16
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: pills

                    x: 8
                    y: 8
                    spacing: 8

                    FilterPill {
                        objectName: "allPill"
                        label: screen.screenState.allLabel
                        selected: screen.screenState.filter === "all"
                        onTapped: screen.screenState.setFilterBy("all")
                    }
                    FilterPill {
                        objectName: "onlinePill"
                        label: screen.screenState.onlineLabel
                        selected: screen.screenState.filter === "online"
                        onTapped: screen.screenState.setFilterBy("online")
                    }
                    FilterPill {
                        objectName: "offlinePill"
                        label: screen.screenState.offlineLabel
                        selected: screen.screenState.filter === "offline"
                        onTapped: screen.screenState.setFilterBy("offline")
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.outline
                opacity: 0.3
            }
            EmptyStateActionWidget {
                objectName: "emptyState"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.shownCount === 0
                iconName: "cell_tower"
                title: Strings.no_repeaters
                subtitle: Strings.theres_no_repeaters_to_show
            }
            ListView {
                objectName: "repeaterList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: screen.screenState.shownCount > 0
                clip: true
                model: screen.screenState.repeaters
                Accessible.role: Accessible.List
                Accessible.name: Strings.repeater_health

                delegate: ItemDelegate {
                    id: repeaterRow

                    required property int index
                    required property string title
                    required property string subtitle
                    required property bool online

                    objectName: "repeaterRow"
                    width: ListView.view.width
                    Accessible.name: title
                    Accessible.description: subtitle
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.open(index)

                    contentItem: RowLayout {
                        spacing: 16

                        Icon {
                            name: repeaterRow.online ? "check_circle" : "cancel"
                            color: repeaterRow.online ? Theme.success : Theme.failure
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: repeaterRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Label {
                                text: repeaterRow.subtitle
                                color: Material.hintTextColor
                                font.pixelSize: 12
                            }
                        }
                    }
                }
            }
        }
    }
}
