// Hands the dispatcher random, mutated and truncated frames. Whatever the
// bytes, onFrameReceived either returns or throws RangeError (a short frame),
// a frame that throws emits nothing but "rx", and no frame emits more than one
// record. Run under the sanitizers, this also shows that no decoder reads
// outside its frame.
#include "connection/detached_connection.h"
#include "connection/event_recorder.h"
#include "connection/sample_frames.h"
#include "io/buffer_reader.h"
#include "packets/allowed_repeat_freq.h"
#include "packets/control_data_push.h"
#include "packets/record_json.h"
#include "packets/stats_response.h"

#include <gtest/gtest.h>

#include <random>

namespace {
class FrameFuzz : public ::testing::Test {
protected:
    struct Outcome {
        bool threw = false;
        std::vector<RecordedEvent> events;
    };

    Outcome feed(const QByteArray &frame) {
        Outcome outcome;
        try {
            connection.onFrameReceived(frame);
        } catch (const RangeError &) {
            outcome.threw = true;
        }
        outcome.events = recorder.takeEvents();
        recorder.logLines.clear();
        for (const auto &event : outcome.events)
            useRecord(event.argument);
        return outcome;
    }

    // Everything a listener may do with a record must work on any record.
    static void useRecord(const std::any &argument) {
        EXPECT_NO_THROW(RecordJson::fromEventArgument(argument));
        if (const auto *control = std::any_cast<ControlDataPush>(&argument)) control->asDiscoveredNode();
        if (const auto *stats = std::any_cast<StatsResponse>(&argument)) stats->parseRadioStats();
        if (const auto *ranges = std::any_cast<AllowedRepeatFreq>(&argument)) ranges->getFrequencyRanges();
    }

    static void expectAtMostOneRecord(const Outcome &outcome, const QByteArray &frame) {
        EXPECT_LE(outcome.events.size(), 1u) << frame.toHex().toStdString();
        if (outcome.threw) {
            EXPECT_TRUE(outcome.events.empty()) << frame.toHex().toStdString();
        }
    }

    DetachedConnection connection;
    EventRecorder recorder{connection};
};

QByteArray randomBytes(std::mt19937 &random, int length) {
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray out(length, '\0');
    for (auto &b : out)
        b = static_cast<char>(byte(random));
    return out;
}
} // namespace

TEST_F(FrameFuzz, EveryCutOfEveryValidFrame) {
    for (const auto &sample : sampleFrames()) {
        SCOPED_TRACE(sample.name);
        for (int length = 0; length <= sample.frame.size(); ++length) {
            SCOPED_TRACE(length);
            const Outcome outcome = feed(sample.frame.left(length));
            expectAtMostOneRecord(outcome, sample.frame.left(length));
            if (length < sample.shortestValid) {
                EXPECT_TRUE(outcome.events.empty());
            } else if (length == sample.frame.size()) {
                ASSERT_EQ(outcome.events.size(), 1u);
                EXPECT_EQ(std::get<int>(outcome.events[0].key), sample.key);
            }
        }
    }
}

TEST_F(FrameFuzz, RandomFrames) {
    std::mt19937 random(0x7E11);
    std::uniform_int_distribution<int> length(0, 160);
    std::uniform_int_distribution<int> longLength(160, 700);
    std::uniform_int_distribution<int> percent(0, 99);
    const auto &samples = sampleFrames();
    std::uniform_int_distribution<std::size_t> pick(0, samples.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        QByteArray frame = randomBytes(random, percent(random) < 95 ? length(random) : longLength(random));
        // Most frames start with a code that has a decoder, so the decoders see
        // random bodies rather than mostly the unknown-code path.
        if (!frame.isEmpty() && percent(random) < 80) frame[0] = samples[pick(random)].frame[0];
        expectAtMostOneRecord(feed(frame), frame);
    }
}

TEST_F(FrameFuzz, MutatedValidFrames) {
    std::mt19937 random(0x5EED);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto &samples = sampleFrames();
    std::uniform_int_distribution<std::size_t> pick(0, samples.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        QByteArray frame = samples[pick(random)].frame;
        // Overwrite a few bytes after the code (lengths, types, counts)...
        const int flips = 1 + percent(random) % 4;
        for (int f = 0; f < flips && frame.size() > 1; ++f) {
            frame[1 + std::uniform_int_distribution<int>(0, int(frame.size()) - 2)(random)] =
                static_cast<char>(byte(random));
        }
        // ...then sometimes cut or extend the frame.
        const int change = percent(random);
        if (change < 30) {
            frame.truncate(std::uniform_int_distribution<int>(1, int(frame.size()))(random));
        } else if (change < 45) {
            frame.append(randomBytes(random, 1 + percent(random) % 40));
        }
        expectAtMostOneRecord(feed(frame), frame);
    }
}
