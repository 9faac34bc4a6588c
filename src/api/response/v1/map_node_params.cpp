/*
 * Maps the four radio parameters between JSON and struct; the keys equal the field names.
 */
#include "api/response/v1/map_node_params.h"

#include "utils/json_util.h"

MapNodeParams MapNodeParams::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "MapNodeParams");
    // "freq" and "bw" are read as doubles, so fractions such as 62.5 survive; "cr" and "sf" are
    // read as integers.
    return {
        .freq = JsonUtil::optionalDouble(json, "freq"),
        .bw = JsonUtil::optionalDouble(json, "bw"),
        .cr = JsonUtil::optionalInt(json, "cr"),
        .sf = JsonUtil::optionalInt(json, "sf"),
    };
}

nlohmann::json MapNodeParams::toJson() const {
    return {
        {"freq", JsonUtil::toJson(freq)},
        {"bw", JsonUtil::toJson(bw)},
        {"cr", JsonUtil::toJson(cr)},
        {"sf", JsonUtil::toJson(sf)},
    };
}
