pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The internet map: back, "Internet Map", refresh and the menu that adds or
// removes the own radio in the app bar; the note that these nodes might not
// be reachable; the map of the service's nodes with its search, filters,
// labels and layer buttons.
Page {
    id: screen

    required property InternetMapScreenState screenState

    title: Strings.internet_map

    Component.onCompleted: screen.screenState.start()

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: text
                Accessible.onPressAction: screen.screenState.goBack()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                objectName: "appBarTitle"
                Layout.fillWidth: true
                title: Strings.internet_map
            }
            ProgressActionButtonWidget {
                objectName: "refreshButton"
                text: Strings.reload
                iconName: "refresh"
                busy: screen.screenState.loading
                indicatorColor: Theme.onAppBar
                onActivated: screen.screenState.loadNodes()
            }
            CustomPopupMenu {
                objectName: "mapMenu"
                iconColor: Theme.onAppBar
                entries: [
                    TextMenuItem {
                        iconName: "add"
                        text: Strings.add_me_to_the_map
                        action: () => screen.screenState.addMe()
                    },
                    TextMenuItem {
                        iconName: "delete"
                        text: Strings.remove_me_from_the_map
                        action: () => screen.screenState.removeMe()
                    }
                ]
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
                objectName: "reachabilityBanner"
                Layout.fillWidth: true
                text: Strings.this_map_shows_nodes_uploaded_to_the_internet_they_might_not_be_reachable
            }

            MapViewBody {
                id: body

                objectName: "mapBody"
                Layout.fillWidth: true
                Layout.fillHeight: true
                viewState: screen.screenState
                filterActive: screen.screenState.filter !== "all"
                showLabelsButton: true
                labelsShown: screen.screenState.showContactLabels
                offerSetAsMyPosition: false
                searchNote: screen.screenState.searchNote
                onLabelsClicked: screen.screenState.toggleContactLabels()
                filterEntries: [
                    FilterPopupMenuCheckboxItem {
                        round: true
                        label: Strings.all
                        checked: screen.screenState.filter === "all"
                        action: () => screen.screenState.setFilter("all")
                    },
                    FilterPopupMenuCheckboxItem {
                        round: true
                        label: Strings.users
                        checked: screen.screenState.filter === "chat"
                        action: () => screen.screenState.setFilter("chat")
                    },
                    FilterPopupMenuCheckboxItem {
                        round: true
                        label: Strings.repeaters
                        checked: screen.screenState.filter === "repeater"
                        action: () => screen.screenState.setFilter("repeater")
                    },
                    FilterPopupMenuCheckboxItem {
                        round: true
                        label: Strings.room_servers
                        checked: screen.screenState.filter === "room"
                        action: () => screen.screenState.setFilter("room")
                    },
                    FilterPopupMenuCheckboxItem {
                        round: true
                        label: Strings.my_uploads
                        checked: screen.screenState.filter === "my_uploads"
                        action: () => screen.screenState.setFilter("my_uploads")
                    },
                    FilterPopupMenuCheckboxItem {
                        label: Strings.cluster_markers
                        checked: screen.screenState.clusteringEnabled
                        action: () => screen.screenState.toggleClustering()
                    }
                ]

                Component.onCompleted: screen.screenState.map = body.map
            }
        }
    }
}
