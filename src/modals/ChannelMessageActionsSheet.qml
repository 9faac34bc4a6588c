pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Trellune

// The "Message Actions" sheet of a channel message.
MessageActionsSheet {
    id: sheet

    ChannelMessageWidget {
        objectName: "messageCopy"
        Layout.fillWidth: true
        isOutgoing: sheet.screenState.isOutgoing
        message: sheet.screenState.message
        initiallyExpanded: true
        showDetails: true
    }
}
