import QtQuick

// A list that asks to be fetched again when it is pulled down past its top:
// `refresh` fires as a drag ends at least 60 pixels above the first row.
ListView {
    id: list

    signal refresh

    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    onDragEnded: {
        if (list.atYBeginning && list.verticalOvershoot < -60)
            list.refresh();
    }
}
