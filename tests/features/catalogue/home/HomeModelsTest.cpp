/*
 * Checks how raw JSON of the home page becomes values: unwrapHomeList opens the response envelope
 * or throws ApiException, and SlideItem::fromJson and parseSlides turn the list inside into
 * slides.
 */
#include "core/ApiException.h"
#include "core/CoreTestFixture.h"
#include "features/catalogue/home/HomeApi.h"
#include "features/catalogue/home/HomeFeed.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace catalogue;

using nlohmann::json;

namespace {

TEST(UnwrapHomeListTest, OpensTheEnvelope) {
    struct Case {
        std::optional<json> body;
        std::optional<QString> error;  // none: succeeds
    } cases[] = {
        {json{{"status", "success"}, {"data", json::array({json::object()})}}, {}},
        {std::nullopt, "Empty response"},
        {json(nullptr), "Empty response"},
        {json{{"status", "error"}, {"message", "پیام سرور"}}, "Slides request failed"},
        {json{{"status", "success"}, {"data", json::object()}}, "Malformed"},
        {json{{"status", "success"}}, "Malformed"},
    };
    // A case without an error must return and one with an error must throw; the check after the
    // call catches a missing throw, the one in the handler an unexpected throw.
    for (const auto& c : cases) {
        const std::string what = c.body ? c.body->dump() : "<none>";
        try {
            unwrapHomeList(okAnswer(c.body), "Slides request failed");
            EXPECT_FALSE(c.error.has_value()) << what;
        } catch (const ApiException& e) {
            ASSERT_TRUE(c.error.has_value()) << what;
            // Only the start of the message is fixed, so details such as the server's own text may
            // follow it.
            EXPECT_TRUE(e.message().startsWith(*c.error)) << what << " " << e.message().toStdString();
            EXPECT_FALSE(e.code().has_value());
        }
    }
}

TEST(SlideItemTest, ReadsTextFormsAndRefusesOddGenres) {
    const SlideItem s = SlideItem::fromJson(
        json{{"id", "12"}, {"title", "عنوان"}, {"rating", 7.5}, {"desc", nullptr}, {"genres", {"درام", "اکشن"}}});
    EXPECT_EQ(s.id, 12);
    EXPECT_EQ(s.title, QStringLiteral("عنوان"));
    EXPECT_EQ(s.rating, "7.5");
    EXPECT_EQ(s.desc, "");
    EXPECT_EQ(s.genres, QStringList({QStringLiteral("درام"), QStringLiteral("اکشن")}));
    EXPECT_TRUE(SlideItem::fromJson(json::object()).genres.isEmpty());
    // One genre that is not a string refuses the whole slide; it is not skipped.
    EXPECT_THROW(SlideItem::fromJson(json{{"genres", {"درام", 3}}}), ApiException);
    EXPECT_THROW(SlideItem::fromJson(json::array()), ApiException);

    json fifteen = json::array();
    // Ids 0 to 14 go in, and kMaxSlides cuts the result to ten.
    for (int i = 0; i < 15; ++i) fifteen.push_back({{"id", i}});
    EXPECT_EQ(parseSlides(fifteen, HomeFeed::kMaxSlides).size(), 10);
}

}  // namespace
