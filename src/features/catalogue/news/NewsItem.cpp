/*
 * Turns news JSON into NewsItem values and back. Reading is lenient about single members, where a
 * missing text falls back to a default, but strict about shape: a value that is not an object, or
 * a list that is not an array, throws. toJson writes the member names that fromJson reads, so an
 * item can be handed from page to page as JSON.
 */
#include "features/catalogue/news/NewsItem.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <nlohmann/json.hpp>

namespace catalogue {

namespace {
// The value's text form, or the fallback when it is missing or null.
QString textOr(const nlohmann::json& value, const QString& fallback) {
    return value.is_null() ? fallback : jsonText(value);
}
}  // namespace

NewsItem NewsItem::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) throwMalformed(QStringLiteral("news item is not an object"));
    NewsItem n;
    n.id = parseIntLoose(jsonMember(object, "id"));
    n.title = textOr(jsonMember(object, "title"), QString());
    n.desc = textOr(jsonMember(object, "desc"), QString());
    n.image = textOr(jsonMember(object, "image"), QString());
    n.date = textOr(jsonMember(object, "date"), QString());
    n.views = textOr(jsonMember(object, "views"), QStringLiteral("0"));
    n.likes = parseIntLoose(jsonMember(object, "likes"));
    n.dislikes = parseIntLoose(jsonMember(object, "dislikes"));
    n.commentsCount = textOr(jsonMember(object, "comments_count"), QStringLiteral("0"));
    const auto& action = jsonMember(object, "user_action");
    // A missing or null user_action leaves the optional empty, which is not the same as an empty
    // text; toJson keeps the difference by writing null.
    if (!action.is_null()) n.userAction = jsonText(action);
    return n;
}

nlohmann::json NewsItem::toJson() const {
    nlohmann::json o = {{"id", id},
                        {"title", title.toStdString()},
                        {"desc", desc.toStdString()},
                        {"image", image.toStdString()},
                        {"date", date.toStdString()},
                        {"views", views.toStdString()},
                        {"likes", likes},
                        {"dislikes", dislikes},
                        {"comments_count", commentsCount.toStdString()},
                        {"user_action", nullptr}};
    if (userAction) o["user_action"] = userAction->toStdString();
    return o;
}

QList<NewsItem> parseNewsItems(const nlohmann::json& list) {
    if (!list.is_array()) throwMalformed(QStringLiteral("news list is not a list"));
    QList<NewsItem> out;
    out.reserve(qsizetype(list.size()));
    // One element that is not an object throws out of the loop, so the whole list fails instead of
    // losing just that entry.
    for (const auto& element : list) out.push_back(NewsItem::fromJson(element));
    return out;
}

}  // namespace catalogue
