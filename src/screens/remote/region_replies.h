#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// How the repeater screens read a node's replies about path hashes and
// region scopes.
class RegionReplies {
public:
    RegionReplies() = delete;

    // The whole reply as mode 0, 1 or 2; none for anything else.
    static std::optional<int> pathHashMode(const QString &reply);
    // The network settings' reading of "region default": the scope name
    // without "#" (empty for none), or the reply itself when it is a
    // refusal ("Err..." or "Unknown...").
    struct Refused {
        QString reply;
        // The node's answer to a command it does not know ("Err - ??"):
        // shown as a request to update its firmware.
        bool needsFirmwareUpdate = false;
    };
    static std::variant<QString, Refused> networkScope(const QString &reply);
    // Whether the node refused a "region default NAME": a reply beginning
    // with "Err" or "Unknown" ("Unknown command" from a node without
    // regions is no success either).
    static bool isScopeRefusal(const QString &reply);

    // The regions list's reading of "region default": the text after the
    // first "default scope is " (up to a further one), "<null>" as empty,
    // without one leading "#"; "Err - ??" needs a firmware update; any
    // other reply is refused as it stands.
    static std::variant<QString, Refused> regionsScope(const QString &reply);

    // A "region list allowed" or "region list denied" reply: none when the
    // node does not know the region commands (a reply beginning, in any
    // case, with "err" or "unknown command"); "-none-" lists no name.
    // Empty pieces between commas name no region.
    static std::optional<QStringList> regionNames(const QString &reply);

    struct Region {
        QString name;
        bool isFloodAllowed = false;
        bool operator==(const Region &) const = default;
    };
    // The allowed names, then the denied ones, sorted by their lower-case forms.
    static QList<Region> regionRows(const QStringList &allowed, const QStringList &denied);
    static void sortRegions(QList<Region> &regions);

    static constexpr int maxRegionNameBytes = 30;
    // A region name as the add form (`lowercase`) or the default-scope form
    // sends it: trimmed, "#" in front; `refusal` says why it cannot be sent.
    struct CheckedName {
        QString name;
        QString refusal;
    };
    static CheckedName checkRegionName(const QString &field, bool lowercase);
};
