#include "probe/record_arguments.h"

#include "utils/hex_util.h"

#include <nlohmann/json.hpp>

namespace {
const nlohmann::json &field(const nlohmann::json &object, const char *name) {
    if (!object.contains(name)) throw ProbeUsageError(std::string("contact without \"") + name + "\"");
    return object.at(name);
}

QByteArray hexField(const nlohmann::json &object, const char *name) {
    return ArgumentReader<QByteArray>::parse(QString::fromStdString(field(object, name).get<std::string>()));
}
} // namespace

Contact ArgumentReader<Contact>::parse(const QString &text) {
    try {
        const nlohmann::json object = nlohmann::json::parse(text.toStdString());
        Contact contact;
        contact.publicKey = hexField(object, "publicKey");
        contact.type = field(object, "type").get<int64_t>();
        contact.flags = field(object, "flags").get<int64_t>();
        contact.outPathLen = field(object, "outPathLen").get<int64_t>();
        contact.outPath = hexField(object, "outPath");
        contact.advName = QString::fromStdString(field(object, "advName").get<std::string>());
        contact.lastAdvert = field(object, "lastAdvert").get<int64_t>();
        contact.advLat = field(object, "advLat").get<int64_t>();
        contact.advLon = field(object, "advLon").get<int64_t>();
        contact.lastMod = field(object, "lastMod").get<int64_t>();
        return contact;
    } catch (const nlohmann::json::exception &error) {
        throw ProbeUsageError(std::string("not a contact: ") + error.what());
    }
}
