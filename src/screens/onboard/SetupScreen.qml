pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The first-run setup: four pages that move by buttons and dots only (no
// swiping), each built when first shown, with Skip and the page dots below.
Page {
    id: screen

    required property SetupScreenState screenState

    title: screenState.title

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
                Layout.fillWidth: true
                title: screen.screenState.title
            }
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        Item {
            id: pages

            objectName: "setupPages"
            anchors.fill: parent
            clip: true

            Item {
                id: strip

                width: pages.width * 4
                height: pages.height
                x: -screen.screenState.currentIndex * pages.width

                Behavior on x {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.InOutQuad
                    }
                }

                Loader {
                    id: page0

                    objectName: "setupPage0"
                    x: 0 * pages.width
                    width: pages.width
                    height: pages.height
                    active: (screen.screenState.shownPages & (1 << 0)) !== 0
                    visible: Math.abs(strip.x + x) < pages.width
                    source: "qrc:/Trellune/WelcomeTab.qml"

                    Connections {
                        target: page0.item
                        ignoreUnknownSignals: true

                        function onNext() {
                            screen.screenState.onNext();
                        }
                    }
                }
                Loader {
                    id: page1

                    objectName: "setupPage1"
                    x: 1 * pages.width
                    width: pages.width
                    height: pages.height
                    active: (screen.screenState.shownPages & (1 << 1)) !== 0
                    visible: Math.abs(strip.x + x) < pages.width
                    source: "qrc:/Trellune/SetNameTab.qml"

                    Connections {
                        target: page1.item
                        ignoreUnknownSignals: true

                        function onNext() {
                            screen.screenState.onNext();
                        }
                    }
                }
                Loader {
                    id: page2

                    objectName: "setupPage2"
                    x: 2 * pages.width
                    width: pages.width
                    height: pages.height
                    active: (screen.screenState.shownPages & (1 << 2)) !== 0
                    visible: Math.abs(strip.x + x) < pages.width
                    source: "qrc:/Trellune/SetRadioSettingsTab.qml"

                    Connections {
                        target: page2.item
                        ignoreUnknownSignals: true

                        function onNext() {
                            screen.screenState.onNext();
                        }
                    }
                }
                Loader {
                    id: page3

                    objectName: "setupPage3"
                    x: 3 * pages.width
                    width: pages.width
                    height: pages.height
                    active: (screen.screenState.shownPages & (1 << 3)) !== 0
                    visible: Math.abs(strip.x + x) < pages.width
                    source: "qrc:/Trellune/SetupCompleteTab.qml"

                    Connections {
                        target: page3.item
                        ignoreUnknownSignals: true

                        function onDone() {
                            screen.screenState.onDone();
                        }
                    }
                }
            }
        }
    }

    footer: Pane {
        padding: 8

        RowLayout {
            anchors.fill: parent

            Button {
                objectName: "skipButton"
                flat: true
                text: Strings.skip_setup
                Accessible.name: text
                Accessible.onPressAction: clicked()
                onClicked: screen.screenState.onSkip()
            }
            Item {
                Layout.fillWidth: true
            }
            SetupPageDot {
                objectName: "pageDot0"
                text: Strings.device_setup
                current: screen.screenState.currentIndex === 0
                onClicked: screen.screenState.goToPage(0)
            }
            SetupPageDot {
                objectName: "pageDot1"
                text: Strings.set_name
                current: screen.screenState.currentIndex === 1
                onClicked: screen.screenState.goToPage(1)
            }
            SetupPageDot {
                objectName: "pageDot2"
                text: Strings.configure_radio
                current: screen.screenState.currentIndex === 2
                onClicked: screen.screenState.goToPage(2)
            }
            SetupPageDot {
                objectName: "pageDot3"
                text: Strings.setup_complete
                current: screen.screenState.currentIndex === 3
                onClicked: screen.screenState.goToPage(3)
            }
        }
    }
}
