import QtQuick
import Trellune

// The repeaters the own radio heard repeating a message the user sent.
HeardPathsPage {
    id: screen

    required property HeardRepeatsScreenState screenState

    pathsState: screen.screenState
    bannerText: Strings.your_companion_radio_heard_these_repeaters
    emptyIcon: "cell_tower"
    emptyTitle: Strings.no_repeats_heard
    emptySubtitle: Strings.no_repeats_heard_info
}
