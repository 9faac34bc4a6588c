import QtQuick
import Trellune

// The paths by which the own radio heard a received message.
HeardPathsPage {
    id: screen

    required property HeardViaScreenState screenState

    pathsState: screen.screenState
    senderName: screen.screenState.senderName
    bannerText: Strings.your_companion_radio_heard_this_message
    emptyIcon: "alt_route"
    emptyTitle: Strings.no_path_info
    emptySubtitle: Strings.no_path_info_description
}
