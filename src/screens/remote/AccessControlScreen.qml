pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A node's access list: its users with their levels, a menu per row to edit
// or revoke, and the button that adds a user.
Page {
    id: screen

    required property AccessControlScreenState screenState

    title: Strings.access_control

    header: RemoteAppBar {
        title: Strings.access_control
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()
    }

    BusyIndicator {
        objectName: "accessListLoading"
        anchors.centerIn: parent
        visible: screen.screenState.loading && !screen.screenState.hasList
        running: visible
    }
    EmptyStateActionWidget {
        objectName: "accessListFailed"
        anchors.centerIn: parent
        width: parent.width
        visible: !screen.screenState.loading && !screen.screenState.hasList
        iconName: "error"
        iconBackgroundColor: Theme.error
        title: Strings.request_failed
        subtitle: Strings.you_might_not_have_permission_or_this_contact_may_be_unreachable
        actionLabel: Strings.retry
        action: () => screen.screenState.getAccessList()
    }
    EmptyStateActionWidget {
        objectName: "accessListEmpty"
        anchors.centerIn: parent
        width: parent.width
        visible: screen.screenState.hasList && entryList.count === 0
        iconName: "shield"
        title: Strings.no_permissions_granted
        subtitle: Strings.you_havent_granted_any_permissions_yet
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: screen.screenState.hasList && entryList.count > 0

        InfoBannerWidget {
            Layout.fillWidth: true
            text: Strings.users_on_this_list_can_send_requests_and_login_without_a_password
        }
        PullToRefreshList {
            id: entryList

            objectName: "accessList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: screen.screenState.entries
            onRefresh: screen.screenState.getAccessList()

            delegate: ItemDelegate {
                id: entryRow

                required property int index
                required property string name
                required property int contactType
                required property string prefixText
                required property string accessText
                required property bool canEdit
                required property bool revoking

                width: ListView.view.width
                Accessible.name: name
                Accessible.description: prefixText + " " + accessText
                onClicked: screen.screenState.edit(index)

                contentItem: RowLayout {
                    spacing: 16

                    ContactAvatar {
                        contactType: entryRow.contactType
                        name: entryRow.name
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: entryRow.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.bold: true
                        }
                        Label {
                            text: entryRow.prefixText
                            color: Material.hintTextColor
                        }
                        Label {
                            text: entryRow.accessText
                            color: Material.hintTextColor
                        }
                    }
                    BusyIndicator {
                        visible: entryRow.revoking
                        running: visible
                        implicitWidth: 24
                        implicitHeight: 24
                    }
                    CustomPopupMenu {
                        objectName: "entryMenu"
                        visible: !entryRow.revoking
                        entries: [
                            TextMenuItem {
                                iconName: "edit"
                                text: Strings.edit
                                shown: entryRow.canEdit
                                action: () => screen.screenState.edit(entryRow.index)
                            },
                            TextMenuItem {
                                iconName: "block"
                                text: Strings.revoke_access
                                action: () => screen.screenState.revoke(entryRow.index)
                            }
                        ]
                    }
                }
            }
        }
    }
    RoundButton {
        objectName: "addUserButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        Material.background: Theme.floatingButton
        Accessible.name: Strings.add_user
        Accessible.onPressAction: clicked()
        contentItem: Icon {
            name: "add"
            color: Theme.onFloatingButton
        }
        onClicked: screen.screenState.addUser()
    }
}
