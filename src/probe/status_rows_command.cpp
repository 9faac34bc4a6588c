/*
 * Decodes the status bytes of a repeater or a room and prints the resulting rows as title and
 * value pairs. The first argument picks both the decoder and the presenter method. Malformed
 * arguments return the usage code, while bytes that raise RangeError print an error line and
 * return 0.
 */
#include "probe/status_rows_command.h"

#include "io/buffer_reader.h"
#include "packets/repeater_stats.h"
#include "packets/room_stats.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "telemetry/status_row_presenter.h"

#include <optional>

namespace status_rows_command {
namespace {
void printRows(const QList<StatusRow> &rows) {
    // Created as an array up front, so that no rows print as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const StatusRow &row : rows)
        list.push_back({{"title", row.title.toStdString()}, {"value", row.value.toStdString()}});
    printOrderedJsonLine({{"result", list}});
}
} // namespace
} // namespace status_rows_command

// HEX: the status bytes of the node's status answer. A room's rows have no
// clock row, so the clock at login changes nothing there.
int runStatusRowsCommand(const QStringList &args) {
    // Two arguments, or four with the clock option and its value; this also keeps args[2] and
    // args[3] in range below.
    if (args.size() != 2 && args.size() != 4) return probeUsage(statusRowsCommand);
    const bool repeater = args[0] == QLatin1String("repeater");
    if (!repeater && args[0] != QLatin1String("room")) return probeUsage(statusRowsCommand);
    const auto data = hexArgument(args[1]);
    if (!data) return probeUsage(statusRowsCommand);
    // Stays empty without the option, which keeps a clock not given distinct from a clock of 0.
    std::optional<int64_t> clockAtLogin;
    if (args.size() == 4) {
        bool ok = false;
        clockAtLogin = args[3].toLongLong(&ok);
        if (args[2] != QLatin1String("--clock-at-login") || !ok) return probeUsage(statusRowsCommand);
    }
    try {
        BufferReader reader(*data);
        if (repeater) {
            status_rows_command::printRows(
                StatusRowPresenter::repeaterRows(RepeaterStats::decode(reader), clockAtLogin));
        } else {
            status_rows_command::printRows(StatusRowPresenter::roomRows(RoomStats::decode(reader)));
        }
    } catch (const RangeError &error) {
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
