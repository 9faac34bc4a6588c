import QtQuick
import QtQuick.Dialogs
import Trellune

// The picker of one image file: answers the presenter's request with the
// chosen file, or null when cancelled or closed, then goes away.
FileDialog {
    id: picker

    property QmlDialogPresenter presenter
    property int request: 0

    objectName: "imageFileDialog"
    fileMode: FileDialog.OpenFile
    nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"]
    onAccepted: {
        picker.presenter.answer(picker.request, picker.selectedFile);
        destroy();
    }
    onRejected: {
        picker.presenter.answer(picker.request, null);
        destroy();
    }

    Connections {
        target: picker.presenter

        function onCloseAllRequested() {
            picker.reject();
        }
    }
}
