pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Auto and the twenty interface languages, with a search; the mark shows the
// stored choice.
Page {
    id: screen

    required property LanguageSelectorScreenState screenState

    title: Strings.select_language

    CustomSearchBarController {
        id: searchController
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.select_language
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

            CustomSearchBar {
                objectName: "searchBar"
                Layout.fillWidth: true
                Layout.margins: 8
                controller: searchController
                onSearchChanged: text => screen.screenState.setSearchText(text)
            }
            ListView {
                objectName: "languageList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: screen.screenState.languages

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string title
                    required property string subtitle
                    required property bool selected

                    width: ListView.view.width
                    focusPolicy: Qt.StrongFocus
                    checkable: false
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: title
                    Accessible.description: subtitle
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.onPressAction: clicked()
                    onClicked: screen.screenState.choose(index)

                    contentItem: RowLayout {
                        spacing: 16

                        Icon {
                            name: row.selected ? "radio_button_checked" : "radio_button_unchecked"
                            color: row.selected ? Material.accent : Material.hintTextColor
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Label {
                                Layout.fillWidth: true
                                text: row.title
                                elide: Text.ElideRight
                                font.pixelSize: 16
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.subtitle
                                color: Material.hintTextColor
                            }
                        }
                    }
                }
            }
        }
    }
}
