/*
 * Splits a message text into spans with AutoLinkMatchers and prints them in order as a JSON array.
 * Options may stand before or after the text.
 */
#include "probe/linkify_command.h"

#include "probe/probe_output.h"
#include "utils/auto_link_matchers.h"
#include "utils/hex_util.h"

#include <optional>

namespace linkify_command {
namespace {
// Starts from the kind and text and adds what belongs to the kind. Values that are unset are left
// out instead of printed as null: "self" appears only when true, and each coordinate is tested on
// its own.
nlohmann::ordered_json spanJson(const AutoLinkSpan &span) {
    using Kind = AutoLinkSpan::Kind;
    nlohmann::ordered_json json = {{"kind", AutoLinkSpan::kindName(span.kind).toStdString()},
                                   {"text", span.text.toStdString()}};
    switch (span.kind) {
    case Kind::Mention:
        json["name"] = span.name.toStdString();
        if (span.self) json["self"] = true;
        break;
    case Kind::ChannelCard:
        json["name"] = span.name.toStdString();
        json["secret"] = HexUtil::bytesToHex(span.secret).toStdString();
        if (!span.regionScope.isEmpty()) json["regionScope"] = span.regionScope.toStdString();
        break;
    case Kind::ContactCard:
        json["publicKey"] = HexUtil::bytesToHex(span.publicKey).toStdString();
        json["type"] = span.type;
        json["name"] = span.name.toStdString();
        break;
    case Kind::LatLong:
        if (span.latitude) json["latitude"] = *span.latitude;
        if (span.longitude) json["longitude"] = *span.longitude;
        break;
    default: break;
    }
    return json;
}
} // namespace
} // namespace linkify_command

int runLinkifyCommand(const QStringList &args) {
    std::optional<QString> text;
    bool outgoing = false;
    QString ownName;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--outgoing")) {
            outgoing = true;
        } else if (args[i] == QLatin1String("--own-name")) {
            // Steps onto the option's value, which is taken as it stands: "--own-name --outgoing"
            // sets the name to "--outgoing". With nothing after the option, the index reaches the
            // size and the usage line is printed.
            if (++i == args.size()) return probeUsage(linkifyCommand);
            ownName = args[i];
        } else if (!text) {
            text = args[i];
        } else {
            return probeUsage(linkifyCommand);
        }
    }
    // Tests for a missing text, not an empty one: an empty argument is a valid message.
    if (!text) return probeUsage(linkifyCommand);
    nlohmann::ordered_json spans = nlohmann::ordered_json::array();
    for (const AutoLinkSpan &span : AutoLinkMatchers::spans(*text, outgoing, ownName))
        spans.push_back(linkify_command::spanJson(span));
    printOrderedJsonLine({{"result", spans}});
    return 0;
}
