#include "probe/probe_output.h"

#include <cstdio>

void printJsonLine(const nlohmann::json &object) {
    const std::string line = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printError(const QString &text) { printJsonLine({{"error", text.toStdString()}}); }
