pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A repeater's regions: each with its flood permission and a menu to allow,
// deny or delete; the tick saves the changes across reboots.
Page {
    id: screen

    required property RepeaterManageRegionsScreenState screenState

    title: Strings.manage_regions

    header: RemoteAppBar {
        title: Strings.manage_regions
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveRegionsButton"
            visible: screen.screenState.supported
            iconName: "check"
            text: Strings.confirm
            indicatorColor: Theme.onAppBar
            busy: screen.screenState.saving
            onActivated: screen.screenState.saveRegions()
        }
        CustomPopupMenu {
            objectName: "regionsMenu"
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    iconName: "add"
                    text: Strings.add_region
                    action: () => screen.screenState.addRegion()
                },
                TextMenuItem {
                    iconName: "public"
                    text: Strings.configure_default_region
                    action: () => screen.screenState.configureDefaultRegion()
                }
            ]
        }
    }

    BusyIndicator {
        objectName: "regionsLoading"
        anchors.centerIn: parent
        visible: screen.screenState.form === "spinner"
        running: visible
    }

    EmptyStateActionWidget {
        objectName: "regionsEmptyState"
        anchors.fill: parent
        visible: screen.screenState.form === "empty" || screen.screenState.form === "failed" || screen.screenState.form === "unsupported"
        iconName: screen.screenState.form === "empty" ? "info" : (screen.screenState.form === "failed" ? "error" : "system_update")
        iconBackgroundColor: screen.screenState.form === "failed" ? Theme.failure : Theme.grey600
        title: screen.screenState.emptyTitle
        subtitle: screen.screenState.emptyText
        actionLabel: screen.screenState.emptyActionText
        action: () => screen.screenState.runEmptyAction()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: screen.screenState.form === "rows"

        InfoBannerWidget {
            objectName: "unsavedBanner"
            Layout.fillWidth: true
            visible: screen.screenState.unsaved
            iconName: "warning"
            colour: Theme.warning
            text: Strings.you_have_unsaved_changes_click_the_tick_to_save_across_reboots
        }
        PullToRefreshList {
            objectName: "regionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: screen.screenState.regions
            Accessible.role: Accessible.List
            Accessible.name: Strings.manage_regions
            onRefresh: screen.screenState.getRegionsList()

            delegate: ItemDelegate {
                id: regionRow

                required property int index
                required property string name
                required property bool isFloodAllowed
                required property bool isUnscoped
                required property bool pending

                readonly property string floodText: isFloodAllowed ? Strings.flood_allowed : Strings.flood_denied

                objectName: "regionRow"
                width: ListView.view.width
                Accessible.name: name
                Accessible.description: (isUnscoped ? Strings.packets_without_region_scope + " " : "") + floodText

                contentItem: RowLayout {
                    spacing: 16

                    Icon {
                        name: regionRow.isFloodAllowed ? "check_circle" : "cancel"
                        color: regionRow.isFloodAllowed ? Theme.success : Theme.failure
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: regionRow.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.bold: true
                        }
                        Label {
                            visible: regionRow.isUnscoped
                            text: Strings.packets_without_region_scope
                            color: Material.hintTextColor
                        }
                        Label {
                            text: regionRow.floodText
                            color: Material.hintTextColor
                        }
                    }
                    BusyIndicator {
                        objectName: "regionPending"
                        visible: regionRow.pending
                        running: visible
                        implicitWidth: 24
                        implicitHeight: 24
                    }
                    CustomPopupMenu {
                        objectName: "regionMenu"
                        visible: !regionRow.pending
                        entries: [
                            TextMenuItem {
                                iconName: "check_circle"
                                text: Strings.allow_flood
                                shown: !regionRow.isFloodAllowed
                                action: () => screen.screenState.updateRegion(regionRow.index, true)
                            },
                            TextMenuItem {
                                iconName: "cancel"
                                text: Strings.deny_flood
                                shown: regionRow.isFloodAllowed
                                action: () => screen.screenState.updateRegion(regionRow.index, false)
                            },
                            TextMenuItem {
                                iconName: "delete"
                                text: Strings.delete_region
                                shown: !regionRow.isUnscoped
                                action: () => screen.screenState.deleteRegion(regionRow.index)
                            }
                        ]
                    }
                }
            }
        }
    }
}
