pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A node's zero-hop and flood advert intervals, each fetched and set on its own.
Page {
    id: screen

    required property ChangeAdvertIntervalsScreenState screenState

    title: Strings.advert_intervals

    header: RemoteAppBar {
        title: Strings.advert_intervals
        subtitle: screen.screenState.subtitle
        onBack: screen.screenState.goBack()
    }

    component IntervalSection: ColumnLayout {
        id: section

        required property string heading
        required property string label
        required property string fieldName
        required property string text
        required property bool fetching
        required property bool setting

        signal fetch
        signal change
        signal edited(string text)

        Layout.fillWidth: true
        spacing: 4

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: section.heading
                font.bold: true
                wrapMode: Text.Wrap
            }
            ProgressActionButtonWidget {
                objectName: section.fieldName + "GetButton"
                iconName: "refresh"
                text: Strings.reload + " " + section.heading
                busy: section.fetching
                onActivated: section.fetch()
            }
            ProgressActionButtonWidget {
                id: setButton

                objectName: section.fieldName + "SetButton"
                iconName: "check"
                text: Strings.advert_intervals + " " + section.heading
                busy: section.setting
                onActivated: {
                    FocusUtil.dismissKeyboard(setButton);
                    section.change();
                }
            }
        }
        Label {
            text: section.label
            color: Material.hintTextColor
        }
        TextField {
            id: field

            objectName: section.fieldName + "Input"
            Layout.fillWidth: true
            Accessible.name: section.label
            inputMethodHints: Qt.ImhDigitsOnly
            text: section.text
            onTextChanged: section.edited(text)
            Keys.onReturnPressed: field.focus = false
            Keys.onEnterPressed: field.focus = false
        }
    }

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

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
                spacing: 24

                IntervalSection {
                    heading: Strings.auto_advert_zero_hop
                    label: Strings.interval_minutes
                    fieldName: "zeroHop"
                    text: screen.screenState.zeroHopInterval
                    fetching: screen.screenState.fetchingZeroHop
                    setting: screen.screenState.settingZeroHop
                    onFetch: screen.screenState.getAdvertInterval()
                    onChange: screen.screenState.setAdvertInterval()
                    onEdited: text => screen.screenState.zeroHopInterval = text
                }
                IntervalSection {
                    heading: Strings.auto_advert_flood
                    label: Strings.interval_hours
                    fieldName: "flood"
                    text: screen.screenState.floodInterval
                    fetching: screen.screenState.fetchingFlood
                    setting: screen.screenState.settingFlood
                    onFetch: screen.screenState.getFloodAdvertInterval()
                    onChange: screen.screenState.setFloodAdvertInterval()
                    onEdited: text => screen.screenState.floodInterval = text
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }
}
