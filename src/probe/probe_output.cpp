/*
 * Writes each object as one compact JSON line on stdout and flushes it, so that a program reading
 * through a pipe gets each result at once.
 */
#include "probe/probe_output.h"

#include <cstdio>

namespace probe_output {
namespace {
template <typename Json> void printLine(const Json &object) {
    // Invalid UTF-8 is replaced by U+FFFD; the default handler would throw.
    const std::string line = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace
} // namespace probe_output

void printJsonLine(const nlohmann::json &object) { probe_output::printLine(object); }

void printOrderedJsonLine(const nlohmann::ordered_json &object) { probe_output::printLine(object); }

void printError(const QString &text) { printJsonLine({{"error", text.toStdString()}}); }
