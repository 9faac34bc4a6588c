#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// Writes one JSON object as one line on stdout.
void printJsonLine(const nlohmann::json &object);

// Prints {"error": text}.
void printError(const QString &text);
