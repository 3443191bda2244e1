/*
 * Sends the account requests and turns the answers into typed values. Reads go through
 * apiGetChecked and parse the JSON body; writes post a form and check the answer's envelope
 * themselves, throwing an ApiException with the server's message or a fallback text. Whatever a
 * continuation throws is stored in the returned future, so callers must handle failure there and
 * not around the call. The methods keep no state between requests.
 */
#include "features/account/profile/ProfileApi.h"

#include "core/ApiException.h"
#include "core/TextUtils.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace account {

void throwDataListTypeError(const char* what) { throwMalformed(QString::fromUtf8(what)); }

QFuture<ProfileDetails> ProfileApi::fetchProfileDetails() const {
    // Reading, updating and the avatar upload share one path; the action parameter tells them
    // apart.
    return apiGetChecked(kEditProfilePath, {{QStringLiteral("action"), QStringLiteral("get")}})
        .then([](const nlohmann::json& body) { return ProfileDetails::fromJson(jsonMember(body, "data")); });
}

// Six strings in a row: the compiler cannot catch a wrong order, and it differs from the order of
// EditProfileController::saveProfile.
QFuture<void> ProfileApi::updateProfile(const QString& firstName, const QString& lastName, const QString& phone,
                                        const QString& email, const QString& password, const QString& gender) const {
    FormData form;
    form.add(QStringLiteral("first_name"), firstName)
        .add(QStringLiteral("last_name"), lastName)
        .add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("email"), email)
        .add(QStringLiteral("password"), password)
        .add(QStringLiteral("gender"), gender);
    // The action travels in the address while the fields travel in the form. The future carries no
    // value: finishing without an exception is the success.
    return apiPost(kEditProfilePath + QStringLiteral("?action=update"), form).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(envelopeMessageOr(r, QStringLiteral("Profile update failed")));
    });
}

QFuture<QString> ProfileApi::uploadAvatarFile(const PickedImage& file) const {
    const QFileInfo info(file.path);
    FilePart part;
    part.field = QStringLiteral("image");
    part.fileName = info.fileName();
    part.filePath = file.path;
    // MatchExtension judges by the name alone and does not open the file: "photo.png" gives
    // image/png, while a name without a known extension falls back to application/octet-stream.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    part.contentType = mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name();
    FormData form;
    form.addFile(part);
    return apiPost(kEditProfilePath + QStringLiteral("?action=upload_avatar"), form).then([](const ApiResponse& r) {
        // Tested before the envelope so that an empty answer gets its own message about the host's
        // folder permissions; the dereference of r.body below also depends on it.
        if (!r.hasBody()) throw ApiException(QStringLiteral("خطا در هاست! پوشه avatars سطح دسترسی ندارد."));
        if (!isSuccessEnvelope(r)) throw ApiException(envelopeMessageOr(r, QStringLiteral("خطا در آپلود")));
        const nlohmann::json& url = jsonMember(*r.body, "url");
        // A null address still counts as a successful upload and yields an empty string, so
        // callers must be ready for one.
        return url.is_null() ? QString() : jsonText(url);
    });
}

QFuture<QList<MyCommentItem>> ProfileApi::requestMyComments() const {
    return apiGetChecked(kMyCommentsPath).then([](const nlohmann::json& body) {
        // The whole body goes to the list parser, unlike fetchProfileDetails, which takes out
        // "data" first.
        return parseProfileDataList<MyCommentItem>(body, &MyCommentItem::fromJson);
    });
}

QFuture<QList<SupportTicket>> ProfileApi::fetchTickets() const {
    // Read on a worker thread: a long list is no turn of the window's own.
    return apiGetChecked(kTicketsPath, {{QStringLiteral("action"), QStringLiteral("get")}})
        .then(QtFuture::Launch::Async, [](const nlohmann::json& body) {
            // The lambda captures nothing and so shares no state with the calling thread. A
            // caller's own continuation may run on the worker too, so one that touches widgets
            // needs a context object.
            return parseProfileDataList<SupportTicket>(body, &SupportTicket::fromJson);
        });
}

// The message comes first and the subject second, the reverse of the form below; swapped arguments
// would still compile.
QFuture<void> ProfileApi::postTicket(const QString& message, const QString& subject) const {
    FormData form;
    form.add(QStringLiteral("subject"), subject).add(QStringLiteral("message"), message);
    return apiPost(kTicketsPath + QStringLiteral("?action=add"), form).then([](const ApiResponse& r) {
        if (!isSuccessEnvelope(r)) throw ApiException(envelopeMessageOr(r, QStringLiteral("Ticket submission failed")));
    });
}

QFuture<QList<MovieRequest>> ProfileApi::fetchMovieRequests() const {
    return apiGetChecked(kMovieRequestsPath, {{QStringLiteral("action"), QStringLiteral("get")}})
        .then([](const nlohmann::json& body) {
            // Without Launch::Async, unlike fetchTickets, this parsing is not moved to the thread
            // pool.
            return parseProfileDataList<MovieRequest>(body, &MovieRequest::fromJson);
        });
}

// As in postTicket, the long text comes before the title.
QFuture<void> ProfileApi::postMovieRequest(const QString& description, const QString& title) const {
    FormData form;
    form.add(QStringLiteral("title"), title).add(QStringLiteral("description"), description);
    return apiPost(kMovieRequestsPath + QStringLiteral("?action=add"), form).then([](const ApiResponse& r) {
        // The server's own message is preferred; the English text is the fallback passed along
        // with it.
        if (!isSuccessEnvelope(r))
            throw ApiException(envelopeMessageOr(r, QStringLiteral("Movie request submission failed")));
    });
}

}  // namespace account
