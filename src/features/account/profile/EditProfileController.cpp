/*
 * Loads, edits and saves the user's profile and uploads the avatar. A load fetches the profile
 * details and then the account, and stores both only when both have arrived. Saving depends on a
 * completed load, and edits are copied into the held details only after the server accepts them.
 * Loading, saving and uploading have separate flags, and changed() tells listeners to read the
 * state again.
 */
#include "features/account/profile/EditProfileController.h"

#include "core/AccountStatusService.h"
#include "core/Log.h"
#include "core/Session.h"
#include "features/account/common/AsyncSteps.h"
#include "features/account/profile/ProfileService.h"

#include <QFileInfo>
#include <QPointer>

namespace account {

QString cleanErrorMessage(const QString& errorText) { return textAfterLastColon(errorText); }

// The limits are inclusive: 50 films earn the first badge, 49 do not. Each description repeats its
// limit as text, so the two must be changed together.
QList<ProfileBadge> profileBadges(const UserStats& stats) {
    return {
        {QStringLiteral("فیلم‌باز قهار"), QStringLiteral("تماشا کننده حداقل ۵۰ فیلم"),
         QStringLiteral("assets/images/badge_movies.png"), stats.moviesWatched >= 50},
        {QStringLiteral("سریال‌خور حرفه‌ای"), QStringLiteral("تماشا کننده حداقل ۵۰ سریال"),
         QStringLiteral("assets/images/badge_series.png"), stats.seriesWatched >= 50},
        {QStringLiteral("منتقد سخت‌گیر"), QStringLiteral("امتیاز دهنده به حداقل ۱۰۰ عنوان"),
         QStringLiteral("assets/images/badge_ratings.png"), stats.ratingsCount >= 100},
        {QStringLiteral("کارشناس سینما"), QStringLiteral("کامنت گذارنده حداقل ۱۰۰ کامنت"),
         QStringLiteral("assets/images/badge_comments.png"), stats.commentsCount >= 100},
    };
}

EditProfileController::EditProfileController(Dependencies deps, MessageSink onMessage, ImagePicker picker,
                                             QObject* parent)
    : QObject(parent), deps_(std::move(deps)), onMessage_(std::move(onMessage)), picker_(std::move(picker)) {
    // The default has to be in place before the load below, which calls isLoggedIn at once.
    if (!deps_.isLoggedIn) deps_.isLoggedIn = [] { return hasSessionToken(); };
    loadEditProfile();
}

void EditProfileController::message(const QString& text) {
    if (onMessage_) onMessage_(text);
}

void EditProfileController::loadEditProfile() {
    // A reload or a retry after an error announces itself. A load already shown as running without
    // error sends no extra signal.
    if (!loading_ || error_) {
        loading_ = true;
        error_ = false;
        Q_EMIT changed();
    }
    auto finish = [this] {
        loading_ = false;
        Q_EMIT changed();
    };
    if (!deps_.isLoggedIn()) {
        // Without a session an earlier load must not fill in its answer afterwards.
        loads_.drop();
        return finish();
    }
    auto failed = [this, finish](const QString& error) {
        logLine(QStringLiteral("Error fetching user data: ") + error);
        // Details and statistics from an earlier load stay as they were.
        error_ = true;
        finish();
    };
    // Both steps run by the same guard: a newer load drops either.
    loads_.run(
        this, deps_.profile->fetchProfileDetails(),
        [this, finish, failed](const ProfileDetails& details) {
            loads_.run(
                this, deps_.fetchAccount(),
                [this, finish, details](const std::optional<UserProfile>& account) {
                    // Stored only here, so a failed second step cannot leave new details beside
                    // old statistics.
                    details_ = details;
                    // A missing account clears the statistics, but the load still counts as
                    // complete.
                    stats_ = account ? std::optional<UserStats>(account->stats) : std::nullopt;
                    loaded_ = true;
                    finish();
                },
                failed);
        },
        failed);
}

// Changes only the held details; the value reaches the server with the next saveProfile, and a
// load that completes before then replaces it.
void EditProfileController::chooseGender(const QString& gender) {
    details_.gender = gender;
    Q_EMIT changed();
}

void EditProfileController::saveProfile(const QString& email, const QString& firstName, const QString& lastName,
                                        const QString& password, const QString& phone) {
    if (isSaving_ || !deps_.isLoggedIn()) return;
    // The request also sends the held gender, which before a completed load is not the account's
    // own.
    if (!loaded_) {
        message(QStringLiteral("اطلاعات حساب هنوز دریافت نشده است؛ ابتدا دوباره تلاش کنید."));
        return;
    }
    isSaving_ = true;
    Q_EMIT changed();
    QPointer<EditProfileController> self(this);
    // Uses self without a test, so both callbacks check it before they call this.
    auto finish = [self] {
        self->isSaving_ = false;
        Q_EMIT self->changed();
    };
    whenSettled(
        deps_.profile->updateProfile(firstName, lastName, phone, email, password, details_.gender), this,
        [self, finish, firstName, lastName, phone, email] {
            if (!self) return;
            // The held details take the values that were sent, which may differ from what the form
            // shows by now. The password is not kept.
            self->details_.firstName = firstName;
            self->details_.lastName = lastName;
            self->details_.phone = phone;
            self->details_.email = email;
            self->message(QStringLiteral("اطلاعات با موفقیت بروزرسانی شد."));
            finish();
        },
        [self, finish](const std::exception& error) {
            if (!self) return;
            // The log gets the raw error text, the user a shortened one.
            logLine(QStringLiteral("Error saving user data: ") + QString::fromUtf8(error.what()));
            self->message(cleanErrorMessage(userErrorText(error)));
            finish();
        });
}

// Picks a file, checks it and uploads it. The busy flag is set only after the checks, so a
// cancelled or refused pick leaves nothing to reset.
void EditProfileController::uploadAvatar() {
    if (isUploading_ || !picker_) return;
    QPointer<EditProfileController> self(this);
    whenSettled(
        picker_(), this,
        [self](const std::optional<PickedImage>& picked) {
            // A cancelled pick ends silently.
            if (!self || !picked || picked->path.isEmpty()) return;
            const QFileInfo info(picked->path);
            if (!info.isFile()) {
                logLine(QStringLiteral("Upload error: the picked file cannot be read"));
                return;
            }
            // A file of exactly the limit passes.
            if (info.size() > kAvatarMaxBytes) {
                self->message(QStringLiteral("حجم عکس نباید بیشتر از ۱ مگابایت باشد."));
                return;
            }
            // Tested after the pick, since the session may have ended while the picker was open.
            if (!self->deps_.isLoggedIn()) return;
            self->isUploading_ = true;
            Q_EMIT self->changed();
            whenSettled(
                self->deps_.profile->uploadAvatarFile(*picked), self,
                [self](const QString& url) {
                    if (!self) return;
                    self->details_.avatarUrl = url;
                    // Goes up with each successful upload, even when the server returns the same
                    // address as before.
                    ++self->avatarUploads_;
                    self->message(QStringLiteral("عکس پروفایل تغییر کرد."));
                    self->isUploading_ = false;
                    Q_EMIT self->changed();
                },
                [self](const std::exception& error) {
                    if (!self) return;
                    self->message(cleanErrorMessage(userErrorText(error)));
                    self->isUploading_ = false;
                    Q_EMIT self->changed();
                });
        },
        [](const QString& error) { logLine(QStringLiteral("Upload error: ") + error); });
}

}  // namespace account
