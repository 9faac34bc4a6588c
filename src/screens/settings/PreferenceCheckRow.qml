import QtQuick
import Trellune

// A check box row bound to a stored setting: a tap writes the opposite of
// the shown value, and the box follows what is stored.
StateCheckRow {
    id: row

    required property PreferenceSetting setting

    signal switched

    value: row.setting.value === true
    onToggled: value => {
        row.setting.value = value;
        row.switched();
    }
}
