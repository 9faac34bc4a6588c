/*
 * Maps one link between JSON and struct, text for text. Colours stay strings here, so a malformed
 * colour is not noticed while parsing and whoever draws the link has to cope with it.
 */
#include "api/response/v1/link.h"

#include "utils/json_util.h"

#include <nlohmann/json.hpp>

Link Link::fromJson(const nlohmann::json &json) {
    JsonUtil::requireObject(json, "Link");
    // No member is required: a link without a title or address still parses, so users of the
    // struct must test each field.
    return {
        .icon = JsonUtil::optionalString(json, "icon"),
        .title = JsonUtil::optionalString(json, "title"),
        .description = JsonUtil::optionalString(json, "description"),
        .url = JsonUtil::optionalString(json, "url"),
        .iconColour = JsonUtil::optionalString(json, "icon_colour"),
        .titleColour = JsonUtil::optionalString(json, "title_colour"),
        .descriptionColour = JsonUtil::optionalString(json, "description_colour"),
    };
}

nlohmann::json Link::toJson() const {
    return {
        {"icon", JsonUtil::toJson(icon)},
        {"title", JsonUtil::toJson(title)},
        {"description", JsonUtil::toJson(description)},
        {"url", JsonUtil::toJson(url)},
        {"icon_colour", JsonUtil::toJson(iconColour)},
        {"title_colour", JsonUtil::toJson(titleColour)},
        {"description_colour", JsonUtil::toJson(descriptionColour)},
    };
}
