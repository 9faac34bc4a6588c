/*
 * Checks three small helpers for messages: a text hash, the search for a mention of one's own
 * name, and the decision what an Enter key press does. Each test walks a table of inputs and
 * expected results. The key test also counts callbacks, because a key event has to trigger one
 * action or none.
 */
#include "utils/hardware_keyboard_shift_enter_focus_node.h"
#include "utils/hash_util.h"
#include "utils/message_util.h"

#include <gtest/gtest.h>

#include <cstdint>

// Expected values computed independently (Python, FNV-1a over UTF-16 code units).
TEST(HashUtil, Fnv1aOverUtf16CodeUnits) {
    const struct {
        const char *text;
        uint32_t hash;
    } cases[] = {
        {"", 0x811C9DC5u},
        {"abc", 0x1A47E90Bu},
        {"a", 0xE40C292Cu},                // top bit set: still unsigned
        {"\xC3\xA9", 0x6C0B6C44u},         // é, one unit above 0x7F mixed in whole
        {"\xF0\x9F\x9A\x80", 0x4B328E38u}, // 🚀, two surrogate units
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HashUtil::fnv1aHash(QString::fromUtf8(c.text)), c.hash) << c.text;
    }
    // An empty text mixes nothing in, so the hash stays at its start value 0x811C9DC5 =
    // 2166136261, and the remainder by 360 is 61. The value is above the signed 32-bit range; as a
    // signed number it would give a negative remainder.
    EXPECT_EQ(HashUtil::fnv1aHash(QString()) % 360, 61u);
    EXPECT_EQ(HashUtil::fnv1aHash(QStringLiteral("abc")) % 360, 251u);
}

TEST(MessageUtil, MentionNeedsTheExactBracketedName) {
    // The name must stand between "@[" and "]" with the same case and spacing. An empty own name
    // matches nothing, not even a literal "@[]".
    const struct {
        const char *text;
        const char *self;
        bool mentions;
    } cases[] = {
        {"hi @[Ada King] there", "Ada King", true},
        {"@[Ada King]", "Ada King", true},
        {"hi @[ada king]", "Ada King", false},
        {"hi Ada King", "Ada King", false},
        {"hi @[Ada  King]", "Ada King", false},
        {"hi @[]", "", false},
        {"hi @[Ada King]", "", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MessageUtil::isMentioningSelf(QString::fromUtf8(c.text), QString::fromUtf8(c.self)), c.mentions)
            << c.text << " / " << c.self;
    }
}

TEST(HardwareKeyboardShiftEnterFocusNode, EnterSendsShiftEnterBreaksAndTheRestPassesThrough) {
    using Node = HardwareKeyboardShiftEnterFocusNode;
    using Kind = Node::KeyEvent::Kind;
    enum Outcome { none, enter, shiftEnter };
    const struct {
        const char *what;
        // The event's last field marks a key that repeats while held; such a repeat is ignored, so
        // holding Enter triggers its action once. Shift decides even when Ctrl is down too. Qt
        // reports the keypad's Enter as Key_Enter, a different key from Key_Return, and it passes
        // through.
        Node::KeyEvent event;
        Node::KeyEventResult result;
        Outcome outcome;
    } cases[] = {
        {"Enter", {Kind::press, Qt::Key_Return, Qt::NoModifier, false}, Node::KeyEventResult::handled, enter},
        {"Shift+Enter",
         {Kind::press, Qt::Key_Return, Qt::ShiftModifier, false},
         Node::KeyEventResult::handled,
         shiftEnter},
        {"Ctrl+Shift+Enter",
         {Kind::press, Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier, false},
         Node::KeyEventResult::handled,
         shiftEnter},
        {"held Enter repeating",
         {Kind::press, Qt::Key_Return, Qt::NoModifier, true},
         Node::KeyEventResult::ignored,
         none},
        {"Enter released", {Kind::release, Qt::Key_Return, Qt::NoModifier, false}, Node::KeyEventResult::ignored, none},
        {"keypad Enter", {Kind::press, Qt::Key_Enter, Qt::KeypadModifier, false}, Node::KeyEventResult::ignored, none},
        {"a letter", {Kind::press, Qt::Key_A, Qt::NoModifier, false}, Node::KeyEventResult::ignored, none},
    };
    for (const auto &c : cases) {
        // Starts at none, so an ignored event must leave it untouched.
        Outcome outcome = none;
        int calls = 0;
        const Node node([&] { outcome = enter, ++calls; }, [&] { outcome = shiftEnter, ++calls; });
        EXPECT_EQ(node.onKeyEvent(c.event), c.result) << c.what;
        EXPECT_EQ(outcome, c.outcome) << c.what;
        // The outcome shows only the last callback; the count would reveal both running for one
        // event.
        EXPECT_LE(calls, 1) << c.what;
    }
}
