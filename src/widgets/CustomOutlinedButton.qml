import QtQuick
import Trellune

// An outlined button with its label.
ProgressOutlinedTextButtonWidget {
    implicitHeight: 40
}
