#pragma once

#include "core/ApiClient.h"
#include "core/MediaCard.h"
#include "features/catalogue/home/SlideItem.h"

#include <QFuture>
#include <QList>

namespace catalogue {

inline const QString kHomeMoviesPath = QStringLiteral("/api/v2/api_movies.php");
inline const QString kTopWeeklyPath = QStringLiteral("/api/v2/api_top_weekly.php");

// Opens the envelope of a home list answer: no body throws ApiException
// "Empty response"; `status` "success" gives `data`, which must be a list;
// any other answer throws ApiException with `failureText` (the server's
// message is not shown). The list is read in place, inside `response`.
const nlohmann::json& unwrapHomeList(const ApiResponse& response, const QString& failureText);

// The home feed's endpoints. One path answers both the slides (no `type`) and
// the newest titles of a media type.
class HomeApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // The first HomeFeed::kMaxSlides slides; failure text "Slides request failed".
    QFuture<QList<SlideItem>> fetchSlides() const;
    // `type` "anime", "movie" or "series"; failure text "Media request failed".
    QFuture<QList<MediaCard>> fetchTitlesByType(const QString& type) const;
    // Failure text "Weekly top request failed".
    QFuture<QList<MediaCard>> fetchTopWeekly() const;
};

}  // namespace catalogue
