import QtQuick
import Trellune

// Whether a repeater repeats.
NodeModePage {
    id: screen

    required property RepeatSettingsScreenState screenState

    modeState: screenState
}
