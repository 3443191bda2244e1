#pragma once

#include "core/ApiClient.h"
#include "core/MovieRequest.h"
#include "core/MyCommentItem.h"
#include "core/SupportTicket.h"
#include "features/account/profile/ProfileDetails.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <QFuture>
#include <QList>
#include <QString>

namespace account {

inline const QString kEditProfilePath = QStringLiteral("/api/v2/api_edit_profile.php");
inline const QString kMyCommentsPath = QStringLiteral("/api/v2/api_my_comments.php");
inline const QString kTicketsPath = QStringLiteral("/api/v2/api_tickets.php");
inline const QString kMovieRequestsPath = QStringLiteral("/api/v2/api_movie_requests.php");
// Pictures above this many bytes are not sent.
constexpr qint64 kAvatarMaxBytes = 1048576;

// A picture the user picked.
struct PickedImage {
    QString path;
};

// The `data` list of a decoded answer, item by item through `fromJson`.
// Absent or null `data` gives an empty list; a `data` that is not a list, or an
// element that is not an object, throws ApiException (a type error).
template <typename T>
QList<T> parseProfileDataList(const nlohmann::json& answer, const std::function<T(const nlohmann::json&)>& fromJson);

// The account's own requests: profile details, profile update, the avatar
// upload, the user's own comments, tickets and movie requests.
class ProfileApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET ?action=get through apiGetChecked; `data` must be an object.
    QFuture<ProfileDetails> fetchProfileDetails() const;
    // POST ?action=update with first_name, last_name, phone, email, password
    // (always, also empty) and gender; anything but "success" throws
    // ApiException with the answer's message, else "Profile update failed".
    QFuture<void> updateProfile(const QString& firstName, const QString& lastName, const QString& phone,
                                const QString& email, const QString& password, const QString& gender) const;
    // POST ?action=upload_avatar with the file part "image"; the answer's `url`
    // ("" when none). No body: ApiException "خطا در هاست! پوشه avatars سطح دسترسی ندارد.";
    // another answer: ApiException with its message, else "خطا در آپلود".
    QFuture<QString> uploadAvatarFile(const PickedImage& file) const;
    // GET without parameters through apiGetChecked, the `data` list (empty when
    // absent) read comment by comment; every item must be an object.
    QFuture<QList<MyCommentItem>> requestMyComments() const;

    // GET ?action=get through apiGetChecked, the `data` list read ticket by ticket.
    QFuture<QList<SupportTicket>> fetchTickets() const;
    // POST ?action=add with subject and message; anything but "success" throws
    // ApiException with the answer's message, else "Ticket submission failed".
    QFuture<void> postTicket(const QString& message, const QString& subject) const;
    // GET ?action=get through apiGetChecked, the `data` list read request by request.
    QFuture<QList<MovieRequest>> fetchMovieRequests() const;
    // POST ?action=add with title and description; anything but "success"
    // throws ApiException with the answer's message, else "Movie request submission failed".
    QFuture<void> postMovieRequest(const QString& description, const QString& title) const;
};

void throwDataListTypeError(const char* what);

template <typename T>
QList<T> parseProfileDataList(const nlohmann::json& answer, const std::function<T(const nlohmann::json&)>& fromJson) {
    QList<T> out;
    if (!answer.is_object()) return out;
    const auto it = answer.find("data");
    if (it == answer.end() || it->is_null()) return out;
    if (!it->is_array()) throwDataListTypeError("data is not a list");
    for (const nlohmann::json& element : *it) {
        if (!element.is_object()) throwDataListTypeError("data element is not an object");
        out.append(fromJson(element));
    }
    return out;
}

}  // namespace account
