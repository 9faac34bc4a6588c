pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A repeater's path hash size and default region scope, each fetched and set
// by its own buttons.
Page {
    id: screen

    required property NetworkSettingsScreenState screenState

    title: Strings.network_settings

    header: RemoteAppBar {
        title: Strings.network_settings
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()
    }

    // A section's heading with its refresh and tick buttons.
    component SectionHeader: RowLayout {
        id: section

        required property string heading
        required property string name
        required property bool fetching
        required property bool saving

        signal fetch
        signal save

        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            text: section.heading
            font.bold: true
        }
        ProgressActionButtonWidget {
            objectName: section.name + "GetButton"
            iconName: "refresh"
            text: Strings.reload + " " + section.heading
            busy: section.fetching
            onActivated: section.fetch()
        }
        ProgressActionButtonWidget {
            id: saveButton

            objectName: section.name + "SetButton"
            iconName: "check"
            text: Strings.network_settings + " " + section.heading
            busy: section.saving
            onActivated: {
                FocusUtil.dismissKeyboard(saveButton);
                section.save();
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        InfoBannerWidget {
            Layout.fillWidth: true
            text: Strings.to_use_minimal_mesh_traffic_please_use_the_refresh_icons_to_request_the_info_you_need
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8

            SectionHeader {
                heading: Strings.path_hash_size
                name: "pathHashMode"
                fetching: screen.screenState.fetchingMode
                saving: screen.screenState.savingMode
                onFetch: screen.screenState.getPathHashMode()
                onSave: screen.screenState.setPathHashMode()
            }
            RowLayout {
                Layout.fillWidth: true

                ComboBox {
                    objectName: "pathHashModeChoice"
                    Layout.fillWidth: true
                    model: screen.screenState.pathHashModeChoices
                    currentIndex: screen.screenState.pathHashMode
                    // The setting's name until a mode is known.
                    displayText: currentIndex < 0 ? Strings.path_hash_size : currentText
                    Accessible.name: Strings.path_hash_size
                    onActivated: index => screen.screenState.pathHashMode = index
                }
                ToolButton {
                    objectName: "pathHashInfoButton"
                    text: Strings.info + " " + Strings.path_hash_size
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: "info_outline"
                        color: Material.foreground
                    }
                    onClicked: screen.screenState.showPathHashInfo()
                }
            }
            SectionHeader {
                Layout.topMargin: 16
                heading: Strings.default_region_scope
                name: "scope"
                fetching: screen.screenState.fetchingScope
                saving: screen.screenState.savingScope
                onFetch: screen.screenState.getDefaultRegionScope()
                onSave: screen.screenState.setDefaultRegionScope()
            }
            RowLayout {
                Layout.fillWidth: true

                TextField {
                    objectName: "scopeField"
                    Layout.fillWidth: true
                    readOnly: true
                    placeholderText: Strings.default_region_scope
                    Accessible.name: Strings.default_region_scope
                    text: screen.screenState.scope

                    TapHandler {
                        onTapped: screen.screenState.selectRegionScope()
                    }
                }
                ToolButton {
                    id: scopeButton

                    objectName: "scopeTrailingButton"
                    readonly property bool clears: screen.screenState.scope.length > 0

                    text: clears ? Strings.clear : Strings.info + " " + Strings.default_region_scope
                    Accessible.name: text
                    Accessible.onPressAction: clicked()
                    contentItem: Icon {
                        name: scopeButton.clears ? "clear" : "info_outline"
                        color: Material.foreground
                    }
                    onClicked: clears ? screen.screenState.scope = ""
                                      : screen.screenState.showScopeInfo()
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
