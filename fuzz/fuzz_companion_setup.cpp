// The setup document a companion-setup link carries: it is read or refused
// with FormatException, and a setup written back reads as the same setup.
#include "objects/companion_setup/companion_setup_v1.h"
#include "utils/hex_util.h"
#include "utils/json_util.h"

#include "fuzz_support.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::optional<CompanionSetupV1> setup;
    try {
        setup = CompanionSetupV1::fromJson(JsonUtil::parseDocument(fuzzBytes(data, size)));
    } catch (const FormatException &) {
        return 0;
    }
    const std::string written = setup->toJson().dump();
    FUZZ_CHECK(CompanionSetupV1::fromJson(JsonUtil::parseDocument(QByteArray::fromStdString(written))) == *setup);
    return 0;
}
