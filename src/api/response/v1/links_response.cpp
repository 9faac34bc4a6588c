/*
 * Maps the top-level "link_sections" array to a list, nesting LinkSection and, inside it, Link.
 */
#include "api/response/v1/links_response.h"

#include "utils/json_util.h"

LinksResponse LinksResponse::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "LinksResponse");
    return {.linkSections = JsonUtil::optionalList<LinkSection>(json, "link_sections")};
}

nlohmann::json LinksResponse::toJson() const { return {{"link_sections", JsonUtil::toJson(linkSections)}}; }
