import QtQuick

// A conversation's messages, the newest (row 0) at the bottom; rows scrolled
// out are kept and given the rows scrolled in.
//
// Jumps go through place(). A jump often brings its own rows (the window of
// the conversation read around the message) in the same event; laying those
// out where the list stands and then again around the message made one long
// pause of two screens of rows. The rows are laid out at once, and the list
// is placed on the message by a timer, hidden until then: the input and
// timers that waited meanwhile are served between the two.
ListView {
    id: list

    // The row the list is to be placed on, while it waits; -1 when placed.
    property int placingIndex: -1
    property bool placingAtTop: false

    verticalLayoutDirection: ListView.BottomToTop
    reuseItems: true
    opacity: placingIndex < 0 ? 1 : 0

    // Shows the row at `index`: at the top of the list with `atTop`, else in
    // its middle.
    function place(index: int, atTop: bool) {
        forceLayout();
        placingIndex = index;
        placingAtTop = atTop;
        placeLater.restart();
    }

    // Rows that arrive or leave before the placement shift the row it waits
    // for: a busy machine serves the timer late, after more rows came in.
    Connections {
        target: list.model
        enabled: list.placingIndex >= 0

        function onRowsInserted(parent, first, last) {
            if (first <= list.placingIndex)
                list.placingIndex += last - first + 1;
        }
        function onRowsRemoved(parent, first, last) {
            if (last < list.placingIndex)
                list.placingIndex -= last - first + 1;
        }
    }

    Timer {
        id: placeLater

        interval: 1
        onTriggered: {
            list.positionViewAtIndex(list.placingIndex, list.placingAtTop ? ListView.End : ListView.Center);
            list.placingIndex = -1;
        }
    }
}
