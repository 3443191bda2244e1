#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <QList>
#include <QString>

namespace catalogue {

// One news or blog item as the news rail and the news pages show it.
// Every key is optional; numbers and texts read alike where a text is kept.
struct NewsItem {
    qint64 id = 0;
    QString title;
    QString desc;  // the whole body, plain text
    QString image;  // cover address
    QString date;  // shown unchanged
    QString views = QStringLiteral("0");
    qint64 likes = 0;
    qint64 dislikes = 0;
    QString commentsCount = QStringLiteral("0");
    std::optional<QString> userAction;

    // Lenient; `object` must be a JSON object (else ApiException).
    static NewsItem fromJson(const nlohmann::json& object);
    // The item as the news list sends it (fromJson reads it back unchanged).
    nlohmann::json toJson() const;
};

// Each element of a news list, which must be a JSON object, as a NewsItem.
QList<NewsItem> parseNewsItems(const nlohmann::json& list);

}  // namespace catalogue
