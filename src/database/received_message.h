#pragma once

#include <optional>

// What the store made of one message received from the radio, and the
// contact or channel it belongs to when one was found.
template <typename Conversation> struct ReceivedMessage {
    enum class Outcome {
        // Stored, and the conversation's last-message time set.
        stored,
        // No stored contact or channel: dropped.
        noConversation,
        // The same received message is stored already: dropped.
        duplicate,
        // The sender is blocked in this channel: only counted.
        blocked,
    };
    Outcome outcome = Outcome::noConversation;
    std::optional<Conversation> conversation;
};
