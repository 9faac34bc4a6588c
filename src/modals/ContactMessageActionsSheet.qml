pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Trellune

// The "Message Actions" sheet of a direct message.
MessageActionsSheet {
    id: sheet

    ContactMessageWidget {
        objectName: "messageCopy"
        Layout.fillWidth: true
        isOutgoing: sheet.screenState.isOutgoing
        message: sheet.screenState.message
        showDetails: true
    }
}
