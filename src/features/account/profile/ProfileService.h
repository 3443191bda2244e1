/*
 * Gives the account screens one object to call for profile data, comments, tickets and movie
 * requests, returning the futures of ProfileApi as they are, so results and errors reach the
 * caller untouched.
 */
#pragma once

#include "features/account/profile/ProfileApi.h"

#include <QFuture>

namespace account {

// The account screens' way to ProfileApi: holds the one instance and forwards
// each call unchanged.
class ProfileService {
public:
    // The pointer is kept but not owned: `api` must not be null and must outlive this object, as
    // each call dereferences it unchecked.
    explicit ProfileService(ProfileApi* api) : api_(api) {}
    ProfileApi* api() const { return api_; }

    QFuture<ProfileDetails> fetchProfileDetails() const { return api_->fetchProfileDetails(); }
    QFuture<void> updateProfile(const QString& firstName, const QString& lastName, const QString& phone,
                                const QString& email, const QString& password, const QString& gender) const {
        return api_->updateProfile(firstName, lastName, phone, email, password, gender);
    }
    QFuture<QString> uploadAvatarFile(const PickedImage& file) const { return api_->uploadAvatarFile(file); }
    QFuture<QList<MyCommentItem>> fetchMyComments() const { return api_->requestMyComments(); }
    QFuture<QList<SupportTicket>> fetchTickets() const { return api_->fetchTickets(); }
    // Message comes before subject. Both are QString, so swapped arguments would still compile.
    QFuture<void> postTicket(const QString& message, const QString& subject) const {
        return api_->postTicket(message, subject);
    }
    QFuture<QList<MovieRequest>> fetchMovieRequests() const { return api_->fetchMovieRequests(); }
    // Here too the longer text, the description, comes before the title.
    QFuture<void> addMovieRequest(const QString& description, const QString& title) const {
        return api_->postMovieRequest(description, title);
    }

private:
    ProfileApi* api_;
};

}  // namespace account
