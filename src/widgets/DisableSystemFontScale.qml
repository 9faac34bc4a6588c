import QtQuick
import QtQuick.Controls

// Its content draws text at the sizes it asks for: text that inherits its
// size gets the unscaled base size instead of the desktop's scaled one.
Control {
    default property Item content

    padding: 0
    font.pixelSize: 14
    contentItem: content
}
