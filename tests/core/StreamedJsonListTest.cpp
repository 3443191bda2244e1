#include "core/StreamedJsonList.h"
#include "core/ApiClient.h"
#include "core/MediaCard.h"
#include "CoreTestFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The list member is read element by element whatever its place, and nothing else of the text is handed out.
TEST(StreamedJsonList, ReadsTheElementsOfTheMemberAndTellsWhatItWas) {
    struct Case {
        const char* text;
        JsonMemberKind kind;
        std::vector<std::string> elements;  // as handed out, dumped
    };
    const Case cases[] = {
        {R"({"status":"success","data":[{"id":1,"g":["a",{"b":[2]}]},3,null,[4]]})",
         JsonMemberKind::array,
         {R"({"g":["a",{"b":[2]}],"id":1})", "3", "null", "[4]"}},
        {R"({"data":[{"id":1}],"status":"success","o":{"data":[9]},"l":[[{"data":[8]}]]})",
         JsonMemberKind::array,
         {R"({"id":1})"}},
        {R"({"data":[]})", JsonMemberKind::array, {}},
        {R"({"data":null})", JsonMemberKind::null, {}},
        {R"({"status":"success"})", JsonMemberKind::absent, {}},
        {R"({"data":{"id":1}})", JsonMemberKind::other, {}},
        {R"({"data":"[1]"})", JsonMemberKind::other, {}},
        {R"([{"data":[1]}])", JsonMemberKind::absent, {}},
        {R"({"data":[1,2)", JsonMemberKind::absent, {"1", "2"}},  // cut: the caller drops what it took
        {"", JsonMemberKind::absent, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> taken;
        const JsonMemberKind kind =
            readJsonListMember(QByteArray(c.text), "data", [&](const json& e) { taken.push_back(e.dump()); });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(taken, c.elements);
    }
}

TEST(StreamedJsonList, CardsShareTheTextsTheyRepeatAndABadCardFailsTheList) {
    json cards = json::array();
    for (int i = 0; i < 3; ++i)
        cards.push_back({{"id", i},
                         {"title", "عنوان " + std::to_string(i)},
                         {"rating", "7.5"},
                         {"genres", {"درام", "اکشن"}},
                         {"hasSub", i == 1}});
    const QByteArray raw = QByteArray::fromStdString(json{{"status", "success"}, {"data", cards}}.dump());
    JsonMemberKind kind = JsonMemberKind::absent;
    const QList<MediaCard> read = mediaCardsOfListMember(raw, "data", &kind);
    EXPECT_EQ(kind, JsonMemberKind::array);
    ASSERT_EQ(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const MediaCard expected = mediaCardFromJson(cards[size_t(i)]);
        EXPECT_EQ(read[i].id, expected.id);
        EXPECT_EQ(read[i].title, expected.title);
        EXPECT_EQ(read[i].genres, expected.genres);
        EXPECT_EQ(read[i].rating, expected.rating);
        EXPECT_EQ(read[i].hasSub, expected.hasSub);
    }
    // Held once: the same text data, not equal copies.
    EXPECT_EQ(read[0].genres[1].constData(), read[2].genres[1].constData());
    EXPECT_EQ(read[0].rating.constData(), read[1].rating.constData());

    cards[1]["hasSub"] = "yes";  // a strict flag of the wrong kind
    const QByteArray bad = QByteArray::fromStdString(json{{"status", "success"}, {"data", cards}}.dump());
    EXPECT_THROW(mediaCardsOfListMember(bad, "data", &kind), ApiException);
}

class EnvelopeOnlyAnswerTest : public CoreServiceTest {};

// The envelope reads as a whole decode does and the list stays in the raw
// body, for a small answer decoded where it arrives and a large one decoded
// on a worker thread.
TEST_F(EnvelopeOnlyAnswerTest, BodyHoldsTheTopLevelScalarsAndTheRawBodyTheRest) {
    ApiClient api(client.get());
    const std::string path = "/api/v2/api_search.php";
    for (const int items : {3, 5000}) {
        SCOPED_TRACE(items);
        json data = json::array();
        for (int i = 0; i < items; ++i) data.push_back({{"id", i}, {"title", "t" + std::to_string(i)}});
        const std::string body =
            json{{"status", "success"}, {"message", "ok"}, {"data", data}, {"meta", {{"page", 1}}}, {"n", 5}}.dump();
        ASSERT_EQ(qint64(body.size()) > kDecodeOffMainThreadBytes, items > 3);
        service.overrideRoute(path, RouteOverride{200, body});
        const ApiResponse r = await(api.apiGetEnvelope(QString::fromStdString(path)));
        ASSERT_TRUE(r.map());
        EXPECT_EQ(*r.map(), (json{{"status", "success"}, {"message", "ok"}, {"n", 5}}));
        EXPECT_TRUE(isSuccessEnvelope(r));
        EXPECT_EQ(r.rawBody.toStdString(), body);
    }
    // What is not JSON still has no body.
    service.overrideRoute(path, RouteOverride{200, "{\"status\":\"success\",\"data\":[1"});
    EXPECT_FALSE(await(api.apiGetEnvelope(QString::fromStdString(path))).body.has_value());
}

}  // namespace
