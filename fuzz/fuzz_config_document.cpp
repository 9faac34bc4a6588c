// The configuration document reader, which also reads discovered-contacts
// files: a document is read or refused with FormatException, and a document
// read and written back reads as the same configuration.
#include "objects/companion_config.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"

#include "fuzz_support.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::optional<CompanionConfig> config;
    try {
        config = CompanionConfig::fromJson(JsonUtil::parseDocument(fuzzBytes(data, size)));
    } catch (const FormatException &) {
        return 0;
    }
    const std::string written = config->toJson().dump();
    FUZZ_CHECK(CompanionConfig::fromJson(JsonUtil::parseDocument(QByteArray::fromStdString(written))) == *config);
    return 0;
}
