import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// A small round button that moves the map to the computer's position: its
// icon blinks between location-searching and my-location while the
// position is awaited; failures are shown as errors.
RoundButton {
    id: button

    signal positionFound(double latitude, double longitude)

    readonly property alias buttonState: buttonState

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    // The round fill takes the whole 40 pixels, as the other map buttons do.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    Material.background: Theme.floatingButton
    text: Strings.position
    display: AbstractButton.IconOnly
    Accessible.name: text
    Accessible.onPressAction: buttonState.press()
    onClicked: buttonState.press()

    CurrentPositionButtonState {
        id: buttonState

        onPositionFound: (latitude, longitude) => button.positionFound(latitude, longitude)
    }

    contentItem: Icon {
        objectName: "positionIcon"
        name: buttonState.searchingIcon ? "location_searching" : "my_location"
        color: Theme.onFloatingButton
        size: 20
    }
}
