#include "objects/companion_setup/companion_setup_v1_channel.h"

#include "utils/hex_util.h"
#include "utils/json_util.h"

CompanionSetupV1Channel CompanionSetupV1Channel::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "CompanionSetupV1Channel");
    CompanionSetupV1Channel channel{
        .name = JsonUtil::optionalString(json, "name"),
        .secret = JsonUtil::optionalString(json, "secret"),
        .regionScope = JsonUtil::optionalString(json, "region_scope"),
    };
    // A secret of another length would reach the radio as a broken channel.
    if (channel.secret && !HexUtil::hexToFixedLengthBytes(*channel.secret, secretSize)) {
        throw FormatException("A channel secret is not 16 bytes of hexadecimal");
    }
    return channel;
}

nlohmann::ordered_json CompanionSetupV1Channel::toJson() const {
    return {
        {"name", JsonUtil::toJson(name)},
        {"secret", JsonUtil::toJson(secret)},
        {"region_scope", JsonUtil::toJson(regionScope)},
    };
}
