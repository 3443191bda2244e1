#pragma once

#include <nlohmann/json_fwd.hpp>
#include <QList>
#include <QString>
#include <QStringList>

namespace catalogue {

// One featured title of the home page's hero slider.
struct SlideItem {
    qint64 id = 0;
    QString title;
    QString image;  // poster address
    QString backdrop;  // wide picture address; the poster stands in when empty
    QString rating;
    QString desc;
    QStringList genres;

    // Texts take any value's text form (null: ""); every genre must be a JSON
    // text, anything else (or an element that is not an object) throws
    // ApiException so that the whole answer fails.
    static SlideItem fromJson(const nlohmann::json& object);
};

// The first `limit` elements of a slides list.
QList<SlideItem> parseSlides(const nlohmann::json& list, int limit);

}  // namespace catalogue
