import QtQuick
import Trellune

// The role banner under a management screen's app bar: green for an
// administrator on the status tab, blue for a guest on every tab.
InfoBannerWidget {
    required property ManagementScreenState screenState

    objectName: "roleBanner"
    visible: screenState.bannerKind !== ""
    text: screenState.bannerText
    iconName: screenState.bannerKind === "admin" ? "check_circle" : "lock"
    colour: screenState.bannerKind === "admin" ? Theme.success : Theme.information
}
