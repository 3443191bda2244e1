#pragma once

#include <nlohmann/json.hpp>
#include <QString>

// Where a comment stands in the service's review, as its "status" says.
enum class MyCommentReview { approved, pending, rejected, unknown };

// One of the user's own comments, with the commented title's data.
struct MyCommentItem {
    QString movieTitle;
    QString image;
    QString myComment;
    QString status;  // "approved", "pending" or "rejected", as the service sends it
    nlohmann::json movieData = nlohmann::json::object();  // always an object

    // Only "approved" is approved: a value the client does not know is shown as unknown,
    // never as approved.
    MyCommentReview review() const;
    bool pending() const { return review() == MyCommentReview::pending; }
    static MyCommentItem fromJson(const nlohmann::json& object);  // ApiException unless an object
};
