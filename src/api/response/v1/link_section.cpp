/*
 * Maps a titled group between JSON and struct; the title is read here, and the elements of "links"
 * go through Link.
 */
#include "api/response/v1/link_section.h"

#include "utils/json_util.h"

LinkSection LinkSection::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "LinkSection");
    return {.title = JsonUtil::optionalString(json, "title"), .links = JsonUtil::optionalList<Link>(json, "links")};
}

nlohmann::json LinkSection::toJson() const {
    return {{"title", JsonUtil::toJson(title)}, {"links", JsonUtil::toJson(links)}};
}
