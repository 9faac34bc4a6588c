/*
 * Reads a contact from a JSON command-line argument, taking each field by name and converting it
 * to the type the row stores. A missing field, text that is not JSON and a value of the wrong JSON
 * type each end as ProbeUsageError.
 */
#include "probe/record_arguments.h"

#include "utils/hex_util.h"

#include <nlohmann/json.hpp>

namespace record_arguments {
namespace {
const nlohmann::json &field(const nlohmann::json &object, const char *name) {
    // contains answers false for a value that is not an object, so an argument such as [1] is
    // reported as lacking "publicKey", the first field read.
    if (!object.contains(name)) throw ProbeUsageError(std::string("contact without \"") + name + "\"");
    return object.at(name);
}

QByteArray hexField(const nlohmann::json &object, const char *name) {
    return ArgumentReader<QByteArray>::parse(QString::fromStdString(field(object, name).get<std::string>()));
}
} // namespace
} // namespace record_arguments

Contact ArgumentReader<Contact>::parse(const QString &text) {
    try {
        const nlohmann::json object = nlohmann::json::parse(text.toStdString());
        Contact contact;
        contact.publicKey = record_arguments::hexField(object, "publicKey");
        contact.type = record_arguments::field(object, "type").get<int64_t>();
        contact.flags = record_arguments::field(object, "flags").get<int64_t>();
        contact.outPathLen = record_arguments::field(object, "outPathLen").get<int64_t>();
        contact.outPath = record_arguments::hexField(object, "outPath");
        contact.advName = QString::fromStdString(record_arguments::field(object, "advName").get<std::string>());
        contact.lastAdvert = record_arguments::field(object, "lastAdvert").get<int64_t>();
        contact.advLat = record_arguments::field(object, "advLat").get<int64_t>();
        contact.advLon = record_arguments::field(object, "advLon").get<int64_t>();
        contact.lastMod = record_arguments::field(object, "lastMod").get<int64_t>();
        return contact;
    } catch (const nlohmann::json::exception &error) {
        // Parse and type errors land here; the missing-field error is not a JSON exception and
        // passes through with its own text.
        throw ProbeUsageError(std::string("not a contact: ") + error.what());
    }
}
