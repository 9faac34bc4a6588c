/*
 * Converts links answers between JSON text and LinksResponse in both directions and checks the
 * nested sections and links on the way. Reading treats an absent member and a null one alike, as
 * an empty optional, while writing puts null for what is empty. Members of the wrong JSON type are
 * refused with an exception.
 */
#include "api/response/v1/links_response.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(LinksResponse, ReadsSectionsAndLinks) {
    const auto json = nlohmann::json::parse(R"({"link_sections":[
        {"title":"Community","links":[{"icon":"discord","title":"Discord","url":"https://example.org/d",
          "icon_colour":"#5865F2","description":null}]},
        {"title":"Empty"}]})");
    const auto response = LinksResponse::fromJson(json);
    // The assertion ends the test here if the list is empty, before the dereferences below.
    ASSERT_TRUE(response.linkSections);
    ASSERT_EQ(response.linkSections->size(), 2);
    const LinkSection &community = response.linkSections->at(0);
    EXPECT_EQ(community.title, QStringLiteral("Community"));
    ASSERT_TRUE(community.links);
    ASSERT_EQ(community.links->size(), 1);
    const Link &link = community.links->at(0);
    EXPECT_EQ(link.icon, QStringLiteral("discord"));
    EXPECT_EQ(link.url, QStringLiteral("https://example.org/d"));
    EXPECT_EQ(link.iconColour, QStringLiteral("#5865F2"));
    EXPECT_EQ(link.description, std::nullopt);
    EXPECT_EQ(link.titleColour, std::nullopt);
    EXPECT_EQ(response.linkSections->at(1).links, std::nullopt);
    // Writing turns the members absent from the input into explicit nulls, so the second parse
    // starts from a different document and must still give an equal object.
    EXPECT_EQ(LinksResponse::fromJson(response.toJson()), response);
}

TEST(LinksResponse, WritesEveryKeyWithNullForNone) {
    const LinksResponse response{.linkSections =
                                     QList<LinkSection>{{.links = QList<Link>{{.url = QStringLiteral("u")}}}}};
    // Comparing with a parsed value instead of dumped text keeps whitespace out of the comparison.
    EXPECT_EQ(response.toJson(), nlohmann::json::parse(R"({"link_sections":[{"title":null,"links":[
        {"icon":null,"title":null,"description":null,"url":"u","icon_colour":null,"title_colour":null,
         "description_colour":null}]}]})"));
    EXPECT_EQ(LinksResponse{}.toJson(), nlohmann::json::parse(R"({"link_sections":null})"));
}

TEST(LinksResponse, RejectsMistypedMembers) {
    // Each document puts one wrong type at a different depth, from the root down to a link's
    // colour. None uses null, which reads as "not given".
    const char *documents[] = {
        R"([])",
        R"({"link_sections":{}})",
        R"({"link_sections":["Community"]})",
        R"({"link_sections":[{"title":1}]})",
        R"({"link_sections":[{"links":{}}]})",
        R"({"link_sections":[{"links":[{"title_colour":false}]}]})",
    };
    for (const char *document : documents) {
        EXPECT_THROW(LinksResponse::fromJson(nlohmann::json::parse(document)), FormatException) << document;
    }
}
