#pragma once

#include "core/LatestRequest.h"
#include "core/UserProfile.h"
#include "features/account/profile/ProfileApi.h"
#include "features/account/profile/ProfileDetails.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>
#include <QString>

namespace account {

class ProfileService;

// The text after the last ":" of an error's text form, trimmed; the whole text
// when it holds none. An ApiException gives its message.
QString cleanErrorMessage(const QString& errorText);

// A badge of the edit-profile page and whether the statistics earn it.
struct ProfileBadge {
    QString title;
    QString description;
    QString image;  // asset path
    bool earned = false;
};
// The four badges in display order: films and series watched (50), ratings and comments (100).
QList<ProfileBadge> profileBadges(const UserStats& stats);

// State and operations of the edit-profile page: the details form, its save
// and the avatar upload. A failed load is its own state with a retry; nothing
// is saved before a load succeeded, so an empty form never replaces the
// server's profile.
class EditProfileController : public QObject {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString&)>;
    // Asks the user for one picture; none when they picked nothing.
    using ImagePicker = std::function<QFuture<std::optional<PickedImage>>()>;

    struct Dependencies {
        ProfileService* profile = nullptr;
        std::function<bool()> isLoggedIn;  // empty: the held session
        std::function<QFuture<std::optional<UserProfile>>()> fetchAccount;
    };

    EditProfileController(Dependencies deps, MessageSink onMessage, ImagePicker picker, QObject* parent = nullptr);

    bool loading() const { return loading_; }

    bool isLoading() const { return loading(); }
    bool error() const { return error_; }
    bool isSaving() const { return isSaving_; }
    bool isUploading() const { return isUploading_; }
    const QString& firstName() const { return details_.firstName; }
    const QString& lastName() const { return details_.lastName; }
    const QString& phone() const { return details_.phone; }
    const QString& email() const { return details_.email; }
    const QString& gender() const { return details_.gender; }
    const QString& avatarUrl() const { return details_.avatarUrl; }
    // Raised by every successful upload: the server may answer the same address
    // for a new picture.
    int avatarUploads() const { return avatarUploads_; }
    const std::optional<UserStats>& stats() const { return stats_; }

    void loadEditProfile();
    void saveProfile(const QString& email, const QString& firstName, const QString& lastName, const QString& password,
                     const QString& phone);
    void uploadAvatar();
    void chooseGender(const QString& gender);

Q_SIGNALS:
    void changed();

private:
    void message(const QString& text);

    Dependencies deps_;
    MessageSink onMessage_;
    ImagePicker picker_;
    bool loading_ = true;
    bool error_ = false;
    bool loaded_ = false;
    bool isSaving_ = false;
    bool isUploading_ = false;
    int avatarUploads_ = 0;
    ProfileDetails details_;
    std::optional<UserStats> stats_;
    LatestRequest loads_;
};

}  // namespace account
