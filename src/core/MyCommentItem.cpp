/*
 * Turns a JSON object into one comment of the user and maps its status text to a review state by
 * exact, case-sensitive comparison.
 */
#include "core/MyCommentItem.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

using nlohmann::json;

MyCommentReview MyCommentItem::review() const {
    if (status == QLatin1String("approved")) return MyCommentReview::approved;
    if (status == QLatin1String("pending")) return MyCommentReview::pending;
    if (status == QLatin1String("rejected")) return MyCommentReview::rejected;
    return MyCommentReview::unknown;
}

MyCommentItem MyCommentItem::fromJson(const json& o) {
    if (!o.is_object()) throwMalformed(QStringLiteral("comment is not an object"));
    MyCommentItem item;
    item.movieTitle = jsonText(jsonMember(o, "movieTitle"));
    item.image = jsonText(jsonMember(o, "image"));
    item.myComment = jsonText(jsonMember(o, "myComment"));
    item.status = jsonText(jsonMember(o, "status"));
    const json& data = jsonMember(o, "movieData");
    // Anything but an object is skipped, so movieData keeps its empty-object default and readers
    // can look up members without checking its type.
    if (data.is_object()) item.movieData = data;
    return item;
}
