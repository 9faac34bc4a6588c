import QtQuick
import Trellune

// A card holding a list row of a bottom sheet: icon, title, subtitle and a
// right-pointing arrow at the end.
SettingsListItem {
}
