#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One entry of the fake radio's contact table, as the radio stores it.
struct FakeRadioContact {
    QByteArray publicKey = QByteArray(32, '\0');
    int type = 1;
    int flags = 0;
    // The path length byte; 0xFF means no known path.
    int outPathLen = 0xFF;
    QByteArray outPath = QByteArray(64, '\0');
    QString name;
    uint32_t lastAdvert = 0;
    int32_t latitude = 0;
    int32_t longitude = 0;
    uint32_t lastModified = 0;
};

// A node in direct radio range that answers a node discover request of its
// type with a control-data push carrying the request's tag and its key (as
// given, a shorter one too), an anonymous regions request with its region
// names, and an anonymous owner-information request with `ownerInfo`.
struct FakeRadioDiscoverableNode {
    QByteArray publicKey = QByteArray(32, '\0');
    int type = 2;
    // dB, as the node heard the request.
    int snr = 8;
    // dB, as the radio heard the answer (the push's own SNR); none: `snr`.
    std::optional<double> localSnr;
    QStringList regionNames;
    // "name\nline|line"; none: the request is not answered.
    std::optional<QString> ownerInfo;
};

// One channel slot; an empty name with a zero secret is an unused slot.
struct FakeRadioChannel {
    QString name;
    QByteArray secret = QByteArray(16, '\0');
};

// A node of the mesh the radio reaches, answering logins, status, telemetry,
// binary requests and command lines sent to it (see FakeRadio).
struct FakeRemoteNode {
    // The login push's admin flag is 1 for this password and 0 for the guest
    // one; any other password gets no answer.
    QString adminPassword;
    std::optional<QString> guestPassword;
    // The login push's optional fields, each sent only with those before it.
    std::optional<uint32_t> clock;
    std::optional<int> permissions;
    std::optional<int> level;
    // The status answer's bytes.
    QByteArray status;
    // The telemetry answer's sensor data; with `telemetryFails` an error
    // response takes the place of the sent response.
    QByteArray telemetry;
    bool telemetryFails = false;
    // The access list as the node holds it, empty slots (zero prefix and
    // permissions) included.
    struct AccessEntry {
        QByteArray keyPrefix;
        int permissions = 0;
    };
    QList<AccessEntry> accessList;
    // Zero-hop neighbours, in the order heard (oldest first).
    struct Neighbour {
        QByteArray keyPrefix;
        uint32_t heardSecondsAgo = 0;
        // Quarter dB.
        int snrQuarters = 0;
    };
    QList<Neighbour> neighbours;
    // The owner information answer: firmware version, name and owner text
    // on three lines.
    QString ownerText;
    // Command lines: the exact command's reply (none: no reply), then the
    // reply of the longest prefix the command starts with, then the
    // built-in commands over `settings`, the password, the regions, the
    // neighbours and the access list, else `defaultReply` (none: no reply).
    QHash<QString, std::optional<QString>> cliReplies;
    QHash<QString, QString> cliReplyPrefixes;
    QHash<QString, QString> settings;
    // The regions the node repeats: name and whether flood packets are
    // allowed in it; the default scope's name.
    struct Region {
        QString name;
        bool floodAllowed = true;
    };
    QList<Region> regions;
    QString defaultRegion;
    std::optional<QString> defaultReply;
    // The kinds of request left unanswered: "login", "status", "telemetry",
    // "binary", "cli".
    QSet<QString> silent;
};

// What the fake radio reports about itself and keeps in its tables. Tests
// change it directly; the default handlers read and write it.
struct FakeRadioState {
    // Device information.
    int firmwareProtocolVersion = 9;
    int maxContactsHalf = 175;
    uint32_t blePin = 123456;
    QString firmwareBuildDate = QStringLiteral("1 Jan 2025");
    QString manufacturerModel = QStringLiteral("Fake Radio");
    QString firmwareVersion = QStringLiteral("v1.0.0");
    // The last two bytes of the device information; none leaves the byte out
    // (and with it the path hash mode's).
    std::optional<int> clientRepeat = 0;
    std::optional<int> pathHashMode = 0;

    // Self information.
    int advertType = 1;
    int txPower = 22;
    int maxTxPower = 30;
    QByteArray publicKey = QByteArray(32, '\x5A');
    int32_t advertLatitude = 0;
    int32_t advertLongitude = 0;
    int multiAcks = 0;
    int advertLocationPolicy = 0;
    int telemetryModes = 0;
    int manualAddContacts = 0;
    uint32_t radioFrequencyKhz = 869525;
    uint32_t radioBandwidthHz = 250000;
    int radioSpreadingFactor = 11;
    int radioCodingRate = 5;
    QString name = QStringLiteral("Fake Radio");

    // Clock, battery and storage. Without an offset the clock stands still at
    // `time`, which "set device time" sets. With one it runs with the
    // computer's clock, `clockOffsetSeconds` ahead of it (behind when
    // negative), and "set device time" sets the offset.
    uint32_t time = 1700000000;
    std::optional<int64_t> clockOffsetSeconds;
    int batteryMilliVolts = 4100;
    uint32_t storageUsedKb = 64;
    uint32_t storageTotalKb = 1024;

    // Tables. The number of channel slots is channels.size().
    QList<FakeRadioContact> contacts;
    QList<FakeRadioChannel> channels = QList<FakeRadioChannel>(8);

    // Received messages waiting to be fetched, as the response frames the
    // radio hands out for "sync next message" (FakeRadioFrames::contactMessage
    // and channelMessage), oldest first.
    QList<QByteArray> waitingMessages;

    // Sending. Each direct send is answered with the next acknowledgement
    // code; with `confirmSends` the send-confirmed push for it follows.
    uint32_t nextAckCode = 0x10000001;
    uint32_t suggestedTimeoutMs = 1000;
    bool confirmSends = false;
    // Replies of remote command lines, by command text: a command-line text
    // to a contact in the table gets the reply as that contact's message
    // (with the command's sequence prefix), queued and announced with the
    // message-waiting push. A command without an entry gets no reply.
    QHash<QString, QString> cliReplies;

    // The paths of heard adverts, by contact key, as the advert-path command
    // answers them (path length byte and path bytes); a key without an
    // entry gets "not found".
    struct HeardAdvertPath {
        int pathLen = 0xFF;
        QByteArray path;
    };
    QHash<QByteArray, HeardAdvertPath> advertPaths;
    // Pushes (or any frames) sent on their own once a link opens, each after
    // its delay in milliseconds.
    struct TimedPush {
        int delayMs = 0;
        QByteArray frame;
        // Sent again every this many milliseconds while the link lasts; 0 once.
        int repeatEveryMs = 0;
    };
    QList<TimedPush> pushes;
    // The radio's own command line: the reply to each command text, sent
    // with the request's sequence prefix; a command without an entry gets
    // localCliDefaultReply. A command listed in localCliErrors is refused
    // with that error code instead.
    QHash<QString, QString> localCliReplies;
    QString localCliDefaultReply = QStringLiteral("Unknown command");
    QHash<QString, int> localCliErrors;
    // What "set NAME VALUE" stored, by name, for "get NAME".
    QHash<QString, QString> localCliValues;

    // The private identity key the export command answers with and the
    // import command replaces (64 bytes); none: the radio's firmware has
    // both disabled.
    std::optional<QByteArray> privateKey = QByteArray(64, '\x4B');

    // The nodes a node discover request (code 55) finds, and that answer
    // anonymous regions and owner-information requests (code 57).
    QList<FakeRadioDiscoverableNode> discoverableNodes;

    // The default flood scope the radio answers with (code 64); none when it
    // has no default.
    std::optional<QString> defaultFloodScopeName;
    // Nodes that answer through the mesh, by public key; each is a contact
    // of the table too. A command for one is answered after its sent
    // response.
    QHash<QByteArray, FakeRemoteNode> remoteNodes;
    QByteArray defaultFloodScopeKey = QByteArray(16, '\0');

    // Settings commands (see FakeRadio::settingsHandler). The frequency
    // ranges, in kHz, allowed for client repeat (command 60).
    struct FrequencyRange {
        uint32_t lower = 0;
        uint32_t upper = 0;
    };
    QList<FrequencyRange> allowedRepeatRanges;
    // The custom variables, in the order the radio lists them (commands 40 and 41).
    QList<std::pair<QString, QString>> customVars;
    // The auto-add configuration (commands 58 and 59); none answers 59 with
    // "unsupported". A hop limit of none leaves its byte out.
    struct AutoAdd {
        int flags = 0;
        std::optional<int> maxHops;
    };
    std::optional<AutoAdd> autoAdd;
    // Traces (command 36): answered "sent"; unless `silent`, after `delayMs`
    // the trace data push with the request's tag, flags and path, one SNR per
    // whole hop from `snrs` (quarter dB; the last one repeats) and `finalSnr`.
    struct TraceAnswers {
        int delayMs = 0;
        QList<int> snrs{20};
        int finalSnr = 24;
        bool silent = false;
    };
    TraceAnswers trace;
    // The noise floors (dBm) that radio statistics requests (command 56,
    // type 1) are answered with, one per request, in turn and cycling.
    QList<int> noiseFloors{-110};
};
