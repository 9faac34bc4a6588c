import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The root view: the application frame around the screen stack.
ApplicationWindow {
    id: root

    // Fixed by start-up.
    property string appTheme: "auto"
    property var appLanguage: null

    width: 1024
    height: 720
    visible: true
    title: Strings.trellune

    Material.theme: windowTheme.theme
    Material.primary: windowTheme.primary
    Material.accent: windowTheme.accent
    Material.background: windowTheme.background
    Material.foreground: windowTheme.foreground

    WindowTheme {
        id: windowTheme
    }

    AppState {
        id: appState
    }

    NavigatorStack {
        id: navigatorStack

        onPushRequested: (id, view, args) => {
            const page = stack.push(view, args);
            if (!page) {
                navigatorStack.screenClosed(id, null);
                return;
            }
            navigatorStack.screenShown(id, page);
            page.StackView.removed.connect(() => {
                // When the window ends, its pages leave after the stack's owner is gone.
                if (navigatorStack)
                    navigatorStack.screenClosed(id, page.result === undefined ? null : page.result);
            });
        }
        onPopRequested: stack.pop()
        onCloseFromRequested: index => stack.pop(stack.get(index - 1))
    }

    StackView {
        id: stack

        objectName: "screenStack"

        anchors.fill: parent
        focus: true
        // Escape closes the screen on top; the home screen ignores it. A
        // dialog or menu, shown above the stack, takes its Escape itself.
        Keys.onEscapePressed: event => {
            event.accepted = depth > 1;
            if (event.accepted)
                pop();
        }
        initialItem: MainScreen {}
    }

    QmlDialogPresenter {
        id: dialogPresenter
    }

    DialogHost {
        presenter: dialogPresenter
    }

    Component.onCompleted: {
        appState.open(appTheme, appLanguage);
        navigatorStack.attach();
        dialogPresenter.attach();
    }
}
