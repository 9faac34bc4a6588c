/*
 * Builds the table that ties each operation name on the command line to a call on Connection. For
 * each entry, op deduces the argument types from the lambda's signature, and from them derives the
 * usage text, the list of named arguments and the reader that binds the typed words. The lambda
 * runs later, once the radio is connected, and the task it returns is awaited and turned into
 * JSON. Optional arguments are either handed on empty, so that Connection sees they were left out,
 * or replaced by a default in the lambda.
 */
#include "probe/record_arguments.h"
#include "probe/tcp_operation.h"

// One line per request operation of Connection, named as Connection names
// it. Parameter types say how each argument is read (probe_arguments.h).
const std::vector<TcpOperation> &tcpOperations() {
    using C = Connection;
    using Seconds = int64_t;
    // Built once, on the first call. Names are matched exactly and the first match wins, so a
    // second entry with the same name would be listed in the usage text but never run. Each lambda
    // needs a Connection reference as its first parameter and a non-mutable, non-generic call
    // operator, or Signature does not match it. The lambdas are plain functions, not coroutines:
    // their by-value parameters end when the task is returned, so a Connection method must own
    // whatever it uses after suspending.
    static const std::vector<TcpOperation> operations{
        // Device queries
        op("getDeviceInfo", [](C &c) { return c.getDeviceInfo(); }),
        op("getSelfInfo",
           [](C &c, Named<std::optional<int>, "timeout"> ms) {
               // timeout=800 becomes an optional holding 800 ms, and an empty value becomes
               // nullopt. The test asks whether a value is present, not whether it is non-zero, so
               // timeout=0 is passed on as 0 ms. The explicit std::optional gives both branches of
               // the conditional a common type.
               return c.getSelfInfo(ms.value ? std::optional(std::chrono::milliseconds(*ms.value)) : std::nullopt);
           }),
        op("getDeviceTime", [](C &c) { return c.getDeviceTime(); }),
        op("setDeviceTime", [](C &c, Seconds seconds) { return c.setDeviceTime(seconds); }),
        op("getBatteryAndStorage", [](C &c) { return c.getBatteryAndStorage(); }),
        op("getStats", [](C &c, int statsType) { return c.getStats(statsType); }),
        op("getStatsRadio", [](C &c) { return c.getStatsRadio(); }),
        op("reboot", [](C &c) { return c.reboot(); }),
        op("factoryReset", [](C &c) { return c.factoryReset(); }),
        // Contacts
        op("getContacts", [](C &c) { return c.getContacts(); }),
        op("getContact", [](C &c, QByteArray key) { return c.getContact(key); }),
        op("addOrUpdateContact",
           [](C &c, QByteArray key, int type, int flags, int outPathLen, QByteArray outPath, QString advName,
              int64_t lastAdvert, int64_t advLat, int64_t advLon, Named<std::optional<int64_t>, "lastMod"> lastMod) {
               // Nine positional arguments in exactly this order, then the named lastMod, which is
               // handed on even when empty. outPathLen is an argument of its own and is not
               // derived from the size of outPath. The coordinates are integers here, while
               // setContactPosition takes doubles.
               return c.addOrUpdateContact(key, type, flags, outPathLen, outPath, advName, lastAdvert, advLat, advLon,
                                           lastMod.value);
           }),
        op("removeContact", [](C &c, QByteArray key) { return c.removeContact(key); }),
        op("resetPath", [](C &c, QByteArray key) { return c.resetPath(key); }),
        op("shareContact", [](C &c, QByteArray key) { return c.shareContact(key); }),
        op("exportContact", [](C &c, std::optional<QByteArray> key) { return c.exportContact(key); }),
        op("importContact", [](C &c, QByteArray advert) { return c.importContact(advert); }),
        op("getAdvertPath", [](C &c, QByteArray key) { return c.getAdvertPath(key); }),
        op("setContactPath",
           [](C &c, Contact contact, QByteArray path, int hopCount, int hashSize) {
               // A single Contact argument stands for the whole record, where addOrUpdateContact
               // takes its fields one by one. It is converted because the call works on the
               // radio's form of a contact. Path, hop count and hash size are passed on as typed.
               return c.setContactPath(contact.toRadioContact(), path, hopCount, hashSize);
           }),
        op("setContactPosition",
           [](C &c, Contact contact, double latitude, double longitude) {
               // Both coordinates are doubles, so swapping them would still compile; latitude
               // comes first.
               return c.setContactPosition(contact.toRadioContact(), latitude, longitude);
           }),
        op("setContactName",
           [](C &c, Contact contact, QString name) { return c.setContactName(contact.toRadioContact(), name); }),
        op("setContactFlags",
           [](C &c, Contact contact, int flags) { return c.setContactFlags(contact.toRadioContact(), flags); }),
        op("updateContactIsFavourite",
           [](C &c, Contact contact, bool favourite) {
               // No flag bits are worked out here: Connection gets the contact and the wanted
               // state. setContactFlags, in contrast, takes the flags as one integer.
               return c.updateContactIsFavourite(contact.toRadioContact(), favourite);
           }),
        op("updateContactPermissions",
           [](C &c, Contact contact, int permissions) {
               // Permissions travel as a plain integer next to the converted contact, with no
               // range check at this point.
               return c.updateContactPermissions(contact.toRadioContact(), permissions);
           }),
        // Channels
        op("getChannel", [](C &c, int index) { return c.getChannel(index); }),
        op("getChannels", [](C &c) { return c.getChannels(); }),
        op("getChannelsFast", [](C &c, int maxChannels) { return c.getChannelsFast(maxChannels); }),
        op("setChannel",
           [](C &c, int index, QString name, QByteArray secret) { return c.setChannel(index, name, secret); }),
        op("deleteChannel", [](C &c, int index) { return c.deleteChannel(index); }),
        // Radio and identity
        op("setRadioParams",
           [](C &c, double frequency, double bandwidth, int sf, int cr, Named<bool, "isClientRepeatEnabled"> repeat) {
               // The named value is a plain bool, not an optional, so unlike timeout in
               // getSelfInfo it has no empty state to hand on.
               return c.setRadioParams(frequency, bandwidth, sf, cr, repeat.value);
           }),
        op("setTxPower", [](C &c, int txPower) { return c.setTxPower(txPower); }),
        op("setAdvertName", [](C &c, QString name) { return c.setAdvertName(name); }),
        op("setAdvertLatLon", [](C &c, int64_t lat, int64_t lon) { return c.setAdvertLatLon(lat, lon); }),
        op("setDevicePin", [](C &c, int64_t pin) { return c.setDevicePin(pin); }),
        op("sendAdvert", [](C &c, int kind) { return c.sendAdvert(kind); }),
        op("sendFloodAdvert", [](C &c) { return c.sendFloodAdvert(); }),
        op("sendZeroHopAdvert", [](C &c) { return c.sendZeroHopAdvert(); }),
        op("exportPrivateKey", [](C &c) { return c.exportPrivateKey(); }),
        op("importPrivateKey", [](C &c, QByteArray key) { return c.importPrivateKey(key); }),
        op("sign", [](C &c, QByteArray data) { return c.sign(data); }),
        // Flood scope, auto-add and other settings
        op("setFloodScope", [](C &c, QByteArray key) { return c.setFloodScope(key); }),
        op("clearFloodScope", [](C &c) { return c.clearFloodScope(); }),
        op("setUnscopedFloodScope", [](C &c) { return c.setUnscopedFloodScope(); }),
        op("getDefaultFloodScope", [](C &c) { return c.getDefaultFloodScope(); }),
        op("setDefaultFloodScope",
           [](C &c, QString name, QByteArray key) { return c.setDefaultFloodScope(name, key); }),
        op("clearDefaultFloodScope", [](C &c) { return c.clearDefaultFloodScope(); }),
        op("getAutoAddConfig", [](C &c) { return c.getAutoAddConfig(); }),
        op("setAutoAddConfig",
           [](C &c, bool chat, int maxHops, bool repeater, bool roomServer, bool sensor, bool overwriteOldest) {
               // maxHops sits between the booleans. Since bool and int convert to each other
               // silently, a changed order would still compile and send the wrong settings, so the
               // parameters and the call must be kept in step.
               return c.setAutoAddConfig(chat, maxHops, repeater, roomServer, sensor, overwriteOldest);
           }),
        op("setOtherParams",
           [](C &c, Named<std::optional<int>, "manualAddContacts"> manualAdd,
              Named<std::optional<int>, "telemetryModes"> telemetry,
              Named<std::optional<int>, "advertLocationPolicy"> locationPolicy,
              Named<std::optional<int>, "multiAcks"> multiAcks) {
               // The four values fill the parameter record by position and share one type, so the
               // compiler would not notice a swap. Settings left out stay empty rather than
               // becoming 0: with only telemetryModes=2 given, the record holds empty, 2, empty,
               // empty.
               return c.setOtherParams({manualAdd.value, telemetry.value, locationPolicy.value, multiAcks.value});
           }),
        op("setManualAddContacts", [](C &c) { return c.setManualAddContacts(); }),
        op("setAutoAddContacts", [](C &c) { return c.setAutoAddContacts(); }),
        op("setTelemetryModes", [](C &c, int base, int environment,
                                   int location) { return c.setTelemetryModes(base, environment, location); }),
        op("setMuliAcks", [](C &c, int multiAcks) { return c.setMuliAcks(multiAcks); }),
        op("setPathHashMode", [](C &c, int mode) { return c.setPathHashMode(mode); }),
        op("getCustomVars", [](C &c) { return c.getCustomVars(); }),
        op("setCustomVar", [](C &c, QString name, QString value) { return c.setCustomVar(name, value); }),
        op("getAllowedRepeatFreq", [](C &c) { return c.getAllowedRepeatFreq(); }),
        op("playRtttl", [](C &c) { return c.playRtttl(); }),
        op("runLocalCliCommand", [](C &c, QString command) { return c.runLocalCliCommand(command); }),
        // Remote nodes
        op("login", [](C &c, QByteArray key,
                       std::optional<QString> password) { return c.login(key, password.value_or(QString())); }),
        op("getStatus", [](C &c, QByteArray key) { return c.getStatus(key); }),
        op("getRepeaterStatus", [](C &c, QByteArray key) { return c.getRepeaterStatus(key); }),
        op("getRoomStatus", [](C &c, QByteArray key) { return c.getRoomStatus(key); }),
        op("getTelemetry", [](C &c, QByteArray key) { return c.getTelemetry(key); }),
        op("getSelfTelemetry", [](C &c, QByteArray ownKey) { return c.getSelfTelemetry(ownKey); }),
        op("sendBinaryRequest",
           [](C &c, QByteArray key, QByteArray request) { return c.sendBinaryRequest(key, request); }),
        op("sendAnonRequest", [](C &c, QByteArray key, QByteArray request) { return c.sendAnonRequest(key, request); }),
        op("getAccessList", [](C &c, QByteArray key) { return c.getAccessList(key); }),
        op("getNeighbours",
           [](C &c, QByteArray key, int offset, int order) { return c.getNeighbours(key, offset, order); }),
        op("getOwnerInfo", [](C &c, QByteArray key) { return c.getOwnerInfo(key); }),
        op("getOwnerInfoAnon", [](C &c, QByteArray key) { return c.getOwnerInfoAnon(key); }),
        op("getRepeaterRegionNames", [](C &c, QByteArray key) { return c.getRepeaterRegionNames(key); }),
        op("tracePath", [](C &c, QByteArray path, int hashSize) { return c.tracePath(path, hashSize); }),
        op("sendControlData", [](C &c, QByteArray data) { return c.sendControlData(data); }),
        op("sendNodeDiscoverRequest",
           [](C &c, QList<int> types, int64_t tag) { return c.sendNodeDiscoverRequest(types, uint32_t(tag)); }),
        // Text messages and the remote command line
        op("sendTextMessage",
           [](C &c, QByteArray key, Seconds timestamp, QString text, Named<std::optional<int>, "attempt"> attempt,
              Named<std::optional<int>, "txtType"> txtType) {
               // Both named values fall back to 0 here, so Connection cannot tell an omitted
               // attempt from attempt=0. With only attempt=2 given, the call receives 2 and 0.
               return c.sendTextMessage(key, timestamp, text, attempt.value.value_or(0), txtType.value.value_or(0));
           }),
        op("sendChannelTextMessage", [](C &c, int index, Seconds timestamp,
                                        QString text) { return c.sendChannelTextMessage(index, timestamp, text); }),
        op("syncNextMessage", [](C &c) { return c.syncNextMessage(); }),
        op("runCliCommand",
           [](C &c, QByteArray key, QString command, Named<std::optional<int>, "extraTimeoutMillis"> extra) {
               // Without the named argument the extra timeout is 5000 ms. An explicit
               // extraTimeoutMillis=0 is kept, because value_or replaces only an empty optional.
               return c.runCliCommand(key, command, extra.value.value_or(5000));
           }),
    };
    // Callers get a reference to the one static table. findOperation hands out pointers to its
    // elements, which would dangle if this returned a copy.
    return operations;
}
