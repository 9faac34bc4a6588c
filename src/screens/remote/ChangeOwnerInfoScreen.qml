import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Reads and changes a repeater's owner information.
Page {
    id: screen

    required property ChangeOwnerInfoScreenState screenState

    title: Strings.change_owner_info

    header: RemoteAppBar {
        title: Strings.change_owner_info
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()

        CustomPopupMenu {
            objectName: "ownerInfoMenu"
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    text: Strings.view_as_guest
                    action: () => screen.screenState.viewOwnerInfoAsGuest()
                }
            ]
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        // The page's size comes from the window, never from its content.
        implicitWidth: 0
        implicitHeight: 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 8

            InfoBannerWidget {
                Layout.fillWidth: true
                text: Strings.owner_info_can_be_fetched_publicly_by_anyone
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8

                Label {
                    Layout.fillWidth: true
                    text: Strings.owner_info
                    font.bold: true
                }
                ProgressActionButtonWidget {
                    objectName: "getOwnerInfoButton"
                    iconName: "refresh"
                    text: Strings.owner_info
                    busy: screen.screenState.fetching
                    onActivated: screen.screenState.getOwnerInfo()
                }
                ProgressActionButtonWidget {
                    id: saveButton

                    objectName: "setOwnerInfoButton"
                    iconName: "check"
                    text: Strings.change_owner_info
                    busy: screen.screenState.saving
                    onActivated: {
                        FocusUtil.dismissKeyboard(saveButton);
                        screen.screenState.setOwnerInfo();
                    }
                }
            }
            TextArea {
                objectName: "ownerInfoInput"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                placeholderText: Strings.enter_contact_details_or_other_info
                Accessible.name: Strings.owner_info
                wrapMode: TextEdit.Wrap
                text: screen.screenState.text
                onTextChanged: {
                    if (length > screen.screenState.maxCharacters)
                        remove(screen.screenState.maxCharacters, length);
                    screen.screenState.text = text;
                }
            }
            Label {
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 16
                text: screen.screenState.text.length + "/" + screen.screenState.maxCharacters
                color: Material.hintTextColor
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
