import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Reads and changes a repeater's owner information. Argument: `publicKey` (hex).
Page {
    id: screen

    property string publicKey

    title: Strings.change_owner_info

    ChangeOwnerInfoScreenState {
        id: changeState
    }

    Component.onCompleted: changeState.open(publicKey)

    header: RemoteAppBar {
        title: Strings.change_owner_info
        subtitle: changeState.subtitle
        onBack: changeState.goBack()

        CustomPopupMenu {
            objectName: "ownerInfoMenu"
            iconColor: Theme.onAppBar
            entries: [
                TextMenuItem {
                    text: Strings.view_as_guest
                    action: () => changeState.viewOwnerInfoAsGuest()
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
                    busy: changeState.fetching
                    onActivated: changeState.getOwnerInfo()
                }
                ProgressActionButtonWidget {
                    id: saveButton

                    objectName: "setOwnerInfoButton"
                    iconName: "check"
                    text: Strings.change_owner_info
                    busy: changeState.saving
                    onActivated: {
                        FocusUtil.dismissKeyboard(saveButton);
                        changeState.setOwnerInfo();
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
                text: changeState.text
                onTextChanged: {
                    if (length > changeState.maxCharacters)
                        remove(changeState.maxCharacters, length);
                    changeState.text = text;
                }
            }
            Label {
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 16
                text: changeState.text.length + "/" + changeState.maxCharacters
                color: Material.hintTextColor
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
