#pragma once

#include <Qt>

#include <functional>

// Key handling of the message field: Enter sends, Shift+Enter breaks the line.
// Kept as a plain function of the key event so that it is tested without a
// window; the text field forwards its key presses and releases to it and
// lets an ignored event through to its own editing.
class HardwareKeyboardShiftEnterFocusNode {
public:
    enum class KeyEventResult { handled, ignored };

    struct KeyEvent {
        enum class Kind { press, release };
        Kind kind = Kind::press;
        int key = 0; // Qt::Key
        Qt::KeyboardModifiers modifiers;
        bool isAutoRepeat = false;
    };

    HardwareKeyboardShiftEnterFocusNode(std::function<void()> onEnterPressed,
                                        std::function<void()> onShiftEnterPressed);

    KeyEventResult onKeyEvent(const KeyEvent &event) const;

private:
    std::function<void()> _onEnterPressed;
    std::function<void()> _onShiftEnterPressed;
};
