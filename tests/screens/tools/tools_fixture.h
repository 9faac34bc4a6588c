#pragma once

#include "screens/discover/discover_fixture.h"

// The discovery tests' radio, store and recorders (own key 32 × 0x5A, named
// "Al"), with the control data of a discover request taken; a test that
// wants no radio at all says so.
class ToolsTest : public DiscoverTest {
protected:
    void SetUp() override {
        radio.setReplies(55, {FakeRadioFrames::ok()});
        // The radio's answers are on their way when a request waits, so no
        // wait may end before them, whatever stall a loaded machine's event
        // loop has (a map drawing its tiles, say): the 300 ms for "sent" and
        // the radio's suggested 1 s for a trace's push both ended traces. No
        // test here waits for a silent radio to time out.
        radio.state().suggestedTimeoutMs = 120'000;
        DiscoverTest::SetUp();
        if (connection) {
            RequestTimeouts timeouts;
            timeouts.radioDefault = std::chrono::minutes(2);
            connection->setRequestTimeouts(timeouts);
        }
        if (!withoutRadio()) return;
        database.reset();
        ConnectionManager::resetForTesting();
        testing_support::await(DatabaseManager::resetForTesting());
    }

    virtual bool withoutRadio() const { return false; }

    // A key: `prefix` then `fill` up to 32 bytes.
    static QByteArray key(const QByteArray &prefix, char fill = '\x11') {
        return prefix + QByteArray(32 - prefix.size(), fill);
    }

    // Stores a contact as a contact sync would, heard at `lastModified`
    // (Unix seconds) at that place (micro-degrees).
    void addContact(const QByteArray &publicKey, const QString &name, int type = 2, uint32_t lastModified = 0,
                    int32_t latitude = 0, int32_t longitude = 0) {
        ContactResponse contact;
        contact.publicKey = publicKey;
        contact.type = type;
        contact.advName = name;
        contact.outPathLen = 0xFF;
        contact.outPath = QByteArray(64, '\0');
        contact.lastMod = lastModified;
        contact.advLat = latitude;
        contact.advLon = longitude;
        testing_support::await(database->upsertContact(contact));
    }

    void addDiscovered(const QByteArray &publicKey, const QString &name, int64_t type = 2) {
        addNode(publicKey, name, type, 1);
    }

    // Push 142 carrying a node-discover answer: heard here at `localSnr`
    // quarter dB; `header` 0x90 | type, the node heard the request at
    // `remoteSnr` quarter dB.
    static QByteArray discoverAnswer(int localSnr, int header, int remoteSnr, const QByteArray &tag,
                                     const QByteArray &publicKey) {
        QByteArray payload;
        payload.append(char(header));
        payload.append(char(remoteSnr));
        return FakeRadioFrames::response(142, QByteArray(1, char(localSnr)) + QByteArray::fromHex("c400") + payload +
                                                  tag + publicKey);
    }
};
