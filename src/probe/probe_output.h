#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// Writes one JSON object as one line on stdout.
void printJsonLine(const nlohmann::json &object);
// The same for an object whose key order is part of what it shows.
void printOrderedJsonLine(const nlohmann::ordered_json &object);

// Prints {"error": text}.
void printError(const QString &text);
