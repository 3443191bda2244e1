#pragma once

#include <nlohmann/json.hpp>
#include <QString>

// One of the user's own comments, with the commented title's data.
struct MyCommentItem {
    QString movieTitle;
    QString image;
    QString myComment;
    QString status;  // "pending": awaiting approval
    nlohmann::json movieData = nlohmann::json::object();  // always an object

    // Only "pending" waits for approval; the service marks nothing else, so
    // every other value, an empty one included, is approved.
    bool pending() const { return status == QLatin1String("pending"); }
    static MyCommentItem fromJson(const nlohmann::json& object);  // ApiException unless an object
};
