/*
 * Pins down how EventEmitter delivers: emit() only queues work, and listeners run when
 * processEvents() drives the event loop. The tests therefore register and emit first, pump the
 * loop, and then look at what arrived. Listeners write into locals of the test, so the pumping has
 * to happen before those go out of scope.
 */
#include "event_emitter.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using testing_support::processEvents;

namespace {
struct Recorder {
    std::vector<int> calls;
    std::function<void(const std::any &)> callback() {
        // The lambda holds a pointer to this Recorder, which must stay in place until the last
        // delivery. An emit without argument arrives as an empty std::any and is logged as -1; a
        // payload that is not an int makes any_cast throw inside the delivery.
        return [this](const std::any &a) { calls.push_back(a.has_value() ? std::any_cast<int>(a) : -1); };
    }
};
} // namespace

TEST(EventEmitter, DeliversLaterInRegistrationOrder) {
    EventEmitter emitter;
    std::vector<std::string> order;
    emitter.on(5, [&](const std::any &) { order.push_back("a"); });
    emitter.on(5, [&](const std::any &) { order.push_back("b"); });
    emitter.emit(5, 1);
    EXPECT_TRUE(order.empty()) << "emit must not call listeners synchronously";
    processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST(EventEmitter, KeysAreComparedByValueForNumbersAndNames) {
    EventEmitter emitter;
    Recorder number, name;
    emitter.on(3, number.callback());
    emitter.on(std::string("connected"), name.callback());
    emitter.emit(3, 7);
    // A separate string object with the same text, so a match shows that keys compare by content.
    emitter.emit(std::string("connected"), 8);
    emitter.emit(4, 9);
    emitter.emit(std::string("disconnected"), 10);
    processEvents();
    EXPECT_EQ(number.calls, std::vector<int>{7});
    EXPECT_EQ(name.calls, std::vector<int>{8});
}

TEST(EventEmitter, OffBeforeDeliverySkipsTheListener) {
    EventEmitter emitter;
    Recorder r;
    auto handle = emitter.on(1, r.callback());
    emitter.emit(1, 1);
    // The delivery is already queued here, so removal has to be honoured at delivery time, not
    // just at emit time.
    emitter.off(1, handle);
    emitter.off(1, handle); // twice is harmless
    emitter.off(1, nullptr);
    processEvents();
    EXPECT_TRUE(r.calls.empty());
}

TEST(EventEmitter, ListenerAddedAfterEmitMissesIt) {
    EventEmitter emitter;
    Recorder early, late;
    emitter.on(1, early.callback());
    emitter.emit(1, 1);
    // Unlike a removal, a registration made while the emit is pending has no effect on it:
    // recipients are settled at emit.
    emitter.on(1, late.callback());
    processEvents();
    EXPECT_EQ(early.calls, std::vector<int>{1});
    EXPECT_TRUE(late.calls.empty());
}

TEST(EventEmitter, OnceFiresOnlyForTheFirstOfTwoPendingEmits) {
    EventEmitter emitter;
    Recorder r;
    emitter.once(2, r.callback());
    emitter.emit(2, 1);
    // Both emits are queued while the listener is still registered, so the first delivery must
    // retire it: {1}, not {1, 2}.
    emitter.emit(2, 2);
    processEvents();
    EXPECT_EQ(r.calls, std::vector<int>{1});
    EXPECT_EQ(emitter.listenerCount(2), 0u);
}

TEST(EventEmitter, OnceCanBeRemovedEarly) {
    EventEmitter emitter;
    Recorder r;
    auto handle = emitter.once(2, r.callback());
    emitter.off(2, handle);
    emitter.emit(2, 1);
    processEvents();
    EXPECT_TRUE(r.calls.empty());
}

TEST(EventEmitter, OffAllKeepsOnlyTheNamedKeys) {
    EventEmitter emitter;
    Recorder connected, disconnected, code;
    emitter.on(std::string("connected"), connected.callback());
    emitter.on(std::string("disconnected"), disconnected.callback());
    emitter.on(7, code.callback());
    emitter.emit(7, 1); // pending delivery must be skipped after offAll
    // The list names the keys to keep. Key 7 is absent, so neither the queued 1 nor the later 4
    // arrives.
    emitter.offAll({std::string("connected"), std::string("disconnected")});
    emitter.emit(std::string("connected"), 2);
    emitter.emit(std::string("disconnected"), 3);
    emitter.emit(7, 4);
    processEvents();
    EXPECT_EQ(connected.calls, std::vector<int>{2});
    EXPECT_EQ(disconnected.calls, std::vector<int>{3});
    EXPECT_TRUE(code.calls.empty());
    EXPECT_EQ(emitter.listenerCount(7), 0u);
}

TEST(EventEmitter, ThrowingListenerDoesNotStopTheOthers) {
    EventEmitter emitter;
    Recorder r;
    // Registered first so that it throws before the recorder's turn; the other way round the test
    // would prove nothing.
    emitter.on(1, [](const std::any &) { throw std::runtime_error("boom"); });
    emitter.on(1, r.callback());
    emitter.emit(1, 5);
    processEvents();
    EXPECT_EQ(r.calls, std::vector<int>{5});
}

TEST(EventEmitter, EmitWithoutArgumentAndWithoutListenersIsHarmless) {
    EventEmitter emitter;
    emitter.emit(99);
    Recorder r;
    emitter.on(1, r.callback());
    emitter.emit(1);
    processEvents();
    EXPECT_EQ(r.calls, std::vector<int>{-1});
}

TEST(EventEmitter, ListenerMayRegisterAndEmitFromInsideADelivery) {
    EventEmitter emitter;
    Recorder r;
    emitter.once(1, [&](const std::any &) {
        emitter.on(2, r.callback());
        emitter.emit(2, 42);
    });
    emitter.emit(1, 0);
    processEvents();
    // The inner emit is queued during the first pass, so a second pass makes sure it is delivered.
    processEvents();
    EXPECT_EQ(r.calls, std::vector<int>{42});
}
