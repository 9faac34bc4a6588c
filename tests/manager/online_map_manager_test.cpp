/*
 * Exercises adding and removing internet map markers from the call down to the bytes on both
 * wires. A scripted radio exports adverts and signs data, a local HTTPS server records the
 * uploads, and a recording presenter answers confirmations and collects message bars. The manager
 * is reached through static functions, so the fixture points the current connection, the version
 * source and the API instance at its own objects and resets them afterwards. Adding signs a digest
 * of the JSON text, while removing signs the key text directly.
 */
#include "manager/online_map_manager.h"

#include "../api/api_test_fixture.h"
#include "../connection/radio_link_fixture.h"
#include "database/rows/contact.h"
#include "manager/connection_manager.h"
#include "manager/firmware_version_manager.h"
#include "preferences/preference_store.h"
#include "support/fake_radio_frames.h"
#include "support/recording_dialog_presenter.h"
#include "utils/crypto_util.h"

#include <QTemporaryDir>

#include <deque>
#include <vector>

using testing_support::await;
using testing_support::HttpsTestServer;
using testing_support::RecordedRequest;
using testing_support::ScriptedResponse;

namespace {

// The presenter's message bars as "kind|title|message".
QStringList barsOf(const RecordingDialogPresenter &presenter) {
    // Indexed by the numeric value of the bar's kind, so the order must match that enum and a new
    // kind needs an entry here.
    static const char *const kinds[] = {"success", "error", "info"};
    QStringList bars;
    for (const auto &bar : presenter.messageBars)
        bars << QString::fromLatin1(kinds[int(bar.kind)]) + QLatin1Char('|') + bar.title + QLatin1Char('|') +
                    bar.message;
    return bars;
}

// The presenter's confirmations as "title|message".
QStringList questionsOf(const RecordingDialogPresenter &presenter) {
    QStringList questions;
    for (const auto &confirmation : presenter.confirmations)
        questions << confirmation.title + QLatin1Char('|') + confirmation.message;
    return questions;
}

const QByteArray kContactKey = QByteArray::fromHex("c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc");
// The fake radio's own public key.
const QString kOwnKeyHex = QStringLiteral("5a").repeated(32);

const char kConfirmation[] = "Add Map Marker|Are you sure you want to add this node to the internet map? The following "
                             "information will be shared publicly:\n- Name.\n- Public Key.\n- Position "
                             "(Latitude/Longitude)\n- Radio Settings.";

// The radio's signature of `data`, as the fake radio below makes it.
QByteArray signatureOf(const QByteArray &data) { return CryptoUtil::sha256(data) + CryptoUtil::sha256(data + 'x'); }

// The request body the service must receive, written out by hand.
QByteArray signedBody(const QString &publicKeyHex, const QByteArray &signature, const QString &escapedData) {
    // Nothing is escaped here, so the caller passes data whose quotes already carry backslashes.
    // The tests compare whole bodies, which makes the field order and the absence of spaces part
    // of the expectation.
    return (QStringLiteral("{\"public_key\":\"") + publicKeyHex + QStringLiteral("\",\"signature\":\"") +
            QString::fromLatin1(signature.toHex()) + QStringLiteral("\",\"data\":\"") + escapedData +
            QStringLiteral("\"}"))
        .toUtf8();
}

class OnlineMapManagerTest : public RadioLinkTest {
protected:
    // The radio handlers come first because the self info is then read over the live link. Tests
    // may replace a handler later, since each one is looked up by its command code.
    void SetUp() override {
        RadioLinkTest::SetUp();
        scriptSigner();
        // The radio exports its own advert without a key and the contact's with one.
        radio.setHandler(17, [this](const QByteArray &frame) {
            // A frame of one byte is the bare command and asks for the radio's own advert; a
            // longer one carries a contact key. The two different answers show in the link text
            // which advert was uploaded.
            const QByteArray advert = frame.size() == 1 ? QByteArray::fromHex("0102") : QByteArray::fromHex("a1b2c3");
            radio.send(FakeRadioFrames::response(11, advert));
        });
        ASSERT_TRUE(preferenceFolder.isValid());
        PreferenceStore::open(preferenceFolder.filePath(QStringLiteral("settings.ini")));
        // The radio is the current one, as the connect sequence leaves it.
        ConnectionManager::setCurrentConnection(connection.get());
        await(ConnectionManager::setCurrentSelfInfo(await(connection->getSelfInfo())));
        // Drops the self info request made just above, so a test can expect that no frames at all
        // were sent.
        radio.clearReceivedFrames();
        // Reads the member on each query, so a test changes the firmware version by assigning
        // protocolVersion.
        FirmwareVersionManager::setVersionSource([this]() -> QCoro::Task<int> { co_return protocolVersion; });
        API::setInstanceForTesting(&api);
        // The answer is also read when a request arrives, so it can be changed after setup.
        server.setHandler([this](const RecordedRequest &) { return ScriptedResponse::json(200, answer); });
    }

    // These statics point into this fixture, so they have to be cleared before its members are
    // destroyed.
    void TearDown() override {
        API::setInstanceForTesting(nullptr);
        FirmwareVersionManager::setVersionSource({});
        ConnectionManager::resetForTesting();
    }

    // The radio's side of signing: takes the data in chunks and signs it on the finish command.
    void scriptSigner() {
        // A signing run is three steps: 33 starts and empties the buffer, 34 appends a chunk
        // without its command byte, and 35 returns the signature over everything collected.
        // signedData keeps its content afterwards, so tests can see exactly what was signed.
        radio.setHandler(33, [this](const QByteArray &) {
            signedData.clear();
            radio.send(FakeRadioFrames::response(19, QByteArray::fromHex("0000080000")));
        });
        radio.setHandler(34, [this](const QByteArray &frame) {
            signedData += frame.mid(1);
            radio.send(FakeRadioFrames::ok());
        });
        radio.setHandler(
            35, [this](const QByteArray &) { radio.send(FakeRadioFrames::response(20, signatureOf(signedData))); });
    }

    QList<QByteArray> exportRequests() const { return radio.receivedFrames(17); }

    static Contact contact() {
        Contact contact;
        contact.publicKey = kContactKey;
        contact.advName = QStringLiteral("Hill");
        return contact;
    }

    QTemporaryDir preferenceFolder;
    // Has to stay above api, whose initializer needs the server's address.
    HttpsTestServer server;
    API api{api_test::options(server.url())};
    RecordingDialogPresenter presenter;
    QByteArray signedData;
    QByteArray answer = R"({"message":"Node added"})";
    // High enough for the shared-position check, which applies from version 6.
    int protocolVersion = 9;
};

// Frequency is given in kilohertz and bandwidth in hertz, and each is divided by 1000: 869525
// becomes 869.525 and 7800 becomes 7.8. Whole results keep a decimal, so 250000 becomes 250.0 and
// not 250. An empty list of links still gives an empty array.
TEST(OnlineMapManagerUpload, UploadDataIsCompactJsonWithRealMegahertzAndKilohertz) {
    struct Case {
        // The rows list spreading factor before coding rate, while the JSON has cr before sf.
        uint32_t frequencyKhz, bandwidthHz;
        int spreadingFactor, codingRate;
        QStringList links;
        QString expected;
    };
    const std::vector<Case> cases = {
        {869525,
         250000,
         11,
         5,
         {QStringLiteral("trellune://0102")},
         QStringLiteral(R"({"links":["trellune://0102"],"params":{"freq":869.525,"bw":250.0,"cr":5,"sf":11}})")},
        {915000,
         62500,
         7,
         8,
         {QStringLiteral("trellune://aa"), QStringLiteral("trellune://bb")},
         QStringLiteral(
             R"({"links":["trellune://aa","trellune://bb"],"params":{"freq":915.0,"bw":62.5,"cr":8,"sf":7}})")},
        {433175, 7800, 12, 6, {}, QStringLiteral(R"({"links":[],"params":{"freq":433.175,"bw":7.8,"cr":6,"sf":12}})")},
    };
    for (const auto &c : cases) {
        SelfInfoResponse selfInfo;
        selfInfo.radioFreq = c.frequencyKhz;
        selfInfo.radioBw = c.bandwidthHz;
        selfInfo.radioSf = uint8_t(c.spreadingFactor);
        selfInfo.radioCr = uint8_t(c.codingRate);
        EXPECT_EQ(OnlineMapManager::uploadData(c.links, selfInfo), c.expected);
    }
}

TEST_F(OnlineMapManagerTest, AddingAContactSendsExactlyTheBytesTheRadioSigned) {
    presenter.confirmAnswers = {true};
    EXPECT_TRUE(await(OnlineMapManager::addContactMarker(contact())));

    EXPECT_EQ(questionsOf(presenter), QStringList{QString::fromLatin1(kConfirmation)});
    ASSERT_EQ(exportRequests().size(), 1);
    // The command byte is followed by the full 32-byte key, which selects the contact's advert
    // instead of the radio's own.
    EXPECT_EQ(exportRequests()[0], QByteArray(1, char(17)) + kContactKey);

    // The link is the exported advert in hex behind the scheme, and the radio parameters come from
    // the connected radio's self info.
    const QByteArray data = R"({"links":["trellune://a1b2c3"],"params":{"freq":869.525,"bw":250.0,"cr":5,"sf":11}})";
    // The radio signed the digest of the data text, and the service gets that text and the signature.
    EXPECT_EQ(signedData, CryptoUtil::sha256(data));
    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedRequest &request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/map/add");
    // The JSON text travels as a string inside another JSON object, so its quotes are escaped in
    // the body. The signature covers the text without those backslashes.
    const QString escaped = QString::fromUtf8(data).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // The body names the radio's own key even though the marker is for a contact, because the
    // radio is the one that signed.
    EXPECT_EQ(request.body, signedBody(kOwnKeyHex, signatureOf(CryptoUtil::sha256(data)), escaped));
    EXPECT_EQ(barsOf(presenter), QStringList{QStringLiteral("info|Info|Node added")});
}

// A refusal is not an error: the call answers false, and neither the radio nor the service nor the
// message bar sees anything.
TEST_F(OnlineMapManagerTest, DecliningTheConfirmationSendsNothing) {
    presenter.confirmAnswers = {false};
    EXPECT_FALSE(await(OnlineMapManager::addContactMarker(contact())));
    EXPECT_EQ(presenter.confirmations.size(), 1);
    EXPECT_TRUE(radio.receivedFrames().isEmpty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(presenter.messageBars.empty());
}

TEST_F(OnlineMapManagerTest, AContactTheRadioCannotExportIsReported) {
    struct Case {
        int errorCode;
        QString bar;
    };
    // Code 2 gets an explanation of its own, while code 3 stands for the general path that shows
    // the error's name.
    const std::vector<Case> cases = {
        {2,
         QStringLiteral(
             "error|Can't share contact!|You haven't received a recent advert from this contact. Send an advert from "
             "it, then try again.")},
        {3, QStringLiteral("error|Error|Table Full")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errorCode);
        presenter.messageBars.clear();
        presenter.confirmAnswers = {true};
        radio.setReplies(17, {FakeRadioFrames::error(c.errorCode)});
        EXPECT_FALSE(await(OnlineMapManager::addContactMarker(contact())));
        EXPECT_EQ(barsOf(presenter), QStringList{c.bar});
    }
    // Checked after both cases: a failed export must stop the operation before signing begins.
    EXPECT_TRUE(radio.receivedFrames(33).isEmpty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnlineMapManagerTest, AddingItselfNeedsTheSharedPositionFromProtocolSixOn) {
    struct Case {
        int protocolVersion;
        int advertLocationPolicy;
        bool uploaded;
    };
    // At version 6 and above only policy 1 passes here; 0 and 2 are turned down. Version 5 lies
    // below the threshold, so policy 0 does not stop the upload.
    const std::vector<Case> cases = {{6, 0, false}, {9, 2, false}, {6, 1, true}, {5, 0, true}};
    const QByteArray data = R"({"links":["trellune://0102"],"params":{"freq":869.525,"bw":250.0,"cr":5,"sf":11}})";
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("protocol %1 policy %2").arg(c.protocolVersion).arg(c.advertLocationPolicy).toStdString());
        protocolVersion = c.protocolVersion;
        // Changed after setup has already stored the self info, so the cases pass only if the call
        // picks up the policy the radio has now.
        radio.state().advertLocationPolicy = c.advertLocationPolicy;
        server.clearRequests();
        radio.clearReceivedFrames();
        presenter.messageBars.clear();

        EXPECT_EQ(await(OnlineMapManager::addSelfMarker()), c.uploaded);
        if (c.uploaded) {
            // A single command byte without a key asks for the radio's own advert.
            ASSERT_EQ(exportRequests(), QList<QByteArray>{QByteArray(1, char(17))});
            ASSERT_EQ(server.requests().size(), 1u);
            EXPECT_EQ(server.requests()[0].body,
                      signedBody(kOwnKeyHex, signatureOf(CryptoUtil::sha256(data)),
                                 QString::fromUtf8(data).replace(QLatin1Char('"'), QStringLiteral("\\\""))));
            EXPECT_EQ(barsOf(presenter), QStringList{QStringLiteral("info|Info|Node added")});
        } else {
            // The check comes before the export, so a refused case leaves both the radio's export
            // and the service untouched.
            EXPECT_TRUE(exportRequests().isEmpty());
            EXPECT_TRUE(server.requests().empty());
            EXPECT_EQ(barsOf(presenter),
                      QStringList{QStringLiteral("error|Error|'Share Position in Advert' must be enabled in the "
                                                 "settings screen to be able to add yourself to the internet map.")});
        }
    }
}

// Unlike adding, no digest is taken: the radio signs the hex text of the key as it stands. That
// text has no quotes, so it goes into the body without escaping.
TEST_F(OnlineMapManagerTest, RemovalSignsTheKeyTextItself) {
    struct Case {
        std::optional<QByteArray> key;
        QString data;
    };
    const std::vector<Case> cases = {
        {kContactKey, QString::fromLatin1(kContactKey.toHex())},
        {std::nullopt, kOwnKeyHex},
    };
    answer = "{}";
    for (const auto &c : cases) {
        server.clearRequests();
        EXPECT_TRUE(await(c.key ? OnlineMapManager::removeMarker(c.key) : OnlineMapManager::removeSelfMarker()));
        EXPECT_EQ(signedData, c.data.toUtf8());
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].target, "/api/v1/map/remove");
        EXPECT_EQ(server.requests()[0].body, signedBody(kOwnKeyHex, signatureOf(c.data.toUtf8()), c.data));
    }
    // An answer without a message shows nothing.
    EXPECT_TRUE(presenter.messageBars.empty());
}

// Runs every operation under every failure. Each pair must answer false and show exactly one bar,
// so a failure may neither escape as an exception nor be reported twice.
TEST_F(OnlineMapManagerTest, EveryFailureIsShownAndAnswersFalse) {
    const std::vector<std::pair<const char *, std::function<QCoro::Task<bool>()>>> operations = {
        {"addContactMarker", [] { return OnlineMapManager::addContactMarker(contact()); }},
        {"addSelfMarker", [] { return OnlineMapManager::addSelfMarker(); }},
        {"addMarkers", [] { return OnlineMapManager::addMarkers({QStringLiteral("trellune://0102")}); }},
        {"removeMarker", [] { return OnlineMapManager::removeMarker(kContactKey); }},
        {"removeSelfMarker", [] { return OnlineMapManager::removeSelfMarker(); }},
    };
    struct Failure {
        const char *name;
        std::function<void()> arrange;
        QString bar;
    };
    const std::vector<Failure> failures = {
        {"no radio", [] { ConnectionManager::setCurrentConnection(nullptr); },
         QStringLiteral("error|Error|Device is not connected")},
        {"refused by the service",
         [this] {
             server.setHandler([](const RecordedRequest &) {
                 return ScriptedResponse::json(403, R"({"message":"Signature is not valid"})");
             });
         },
         QStringLiteral("error|Error|Signature is not valid")},
        {"radio refuses to sign", [this] { radio.setReplies(33, {FakeRadioFrames::error(6)}); },
         QStringLiteral("error|Error|error")},
    };
    // Without the shared position addSelfMarker would stop at its own check and show a different
    // bar from the one expected.
    radio.state().advertLocationPolicy = 1;
    for (const auto &failure : failures) {
        failure.arrange();
        for (const auto &[name, operation] : operations) {
            SCOPED_TRACE(std::string(failure.name) + " / " + name);
            presenter.messageBars.clear();
            presenter.confirmAnswers = {true};
            EXPECT_FALSE(await(operation()));
            EXPECT_EQ(barsOf(presenter), QStringList{failure.bar});
        }
        // Undoes whatever arrange changed, so the next failure is tested alone; scriptSigner puts
        // back the handler for 33 that the signing refusal replaced.
        ConnectionManager::setCurrentConnection(connection.get());
        server.setHandler([this](const RecordedRequest &) { return ScriptedResponse::json(200, answer); });
        scriptSigner();
    }
}

} // namespace
