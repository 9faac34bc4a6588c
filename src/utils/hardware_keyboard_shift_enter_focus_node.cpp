#include "utils/hardware_keyboard_shift_enter_focus_node.h"

HardwareKeyboardShiftEnterFocusNode::HardwareKeyboardShiftEnterFocusNode(std::function<void()> onEnterPressed,
                                                                         std::function<void()> onShiftEnterPressed)
    : _onEnterPressed(std::move(onEnterPressed)), _onShiftEnterPressed(std::move(onShiftEnterPressed)) {}

HardwareKeyboardShiftEnterFocusNode::KeyEventResult
HardwareKeyboardShiftEnterFocusNode::onKeyEvent(const KeyEvent &event) const {
    // Only the first press counts: releases and the repeats of a held key go
    // on to the text field.
    if (event.kind != KeyEvent::Kind::press || event.isAutoRepeat) return KeyEventResult::ignored;
    // The main Enter key; the keypad's Enter is a key of its own.
    if (event.key != Qt::Key_Return || event.modifiers.testFlag(Qt::KeypadModifier)) return KeyEventResult::ignored;
    if (event.modifiers.testFlag(Qt::ShiftModifier)) {
        if (_onShiftEnterPressed) _onShiftEnterPressed();
    } else {
        if (_onEnterPressed) _onEnterPressed();
    }
    return KeyEventResult::handled;
}
