/*
 * Holds the state of one artist's page and announces each change through the single changed()
 * signal, after which views read the getters again. Works and biography load separately, and a
 * failed biography does not set the error flag. Paging works on the list already fetched, while
 * choosing a works type fetches a new one.
 */
#include "features/catalogue/artists/ArtistController.h"

#include "core/AccountStatusService.h"
#include "core/ClientPaging.h"
#include "features/catalogue/artists/ArtistsApi.h"

#include <QPointer>

namespace catalogue {

ArtistController::ArtistController(PersonRef person, ArtistsRepository* repository, AccountStatusService* account,
                                   QObject* parent)
    : QObject(parent), person_(std::move(person)), repository_(repository),
      account_(account), worksTypeLabels_{QStringLiteral("همه"), QStringLiteral("فیلم ها"),
                                          QStringLiteral("سریال ها")} {
    // Both loads start before a caller can connect to changed(), so a new view has to read the
    // current state first.
    loadArtistWorks(QStringLiteral("all"));
    loadArtistBiography();
}

int ArtistController::totalPages() const { return list_.totalPages(); }
QList<MediaCard> ArtistController::pageItems() const { return list_.pageItems(); }

// The previous works stay in list_ while loading; success replaces them and returns to the first
// page, failure empties the list.
void ArtistController::loadArtistWorks(const QString& type) {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, repository_->fetchArtistWorks(person_.id, type),
        [this](const QList<MediaCard>& works) {
            list_.setItems(works);
            list_.firstPage();
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            list_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

void ArtistController::loadArtistBiography() {
    biographyLoad_.run(
        this, repository_->fetchArtistBiography(person_.id),
        [this](const QString& bio) {
            biography_ = bio;
            Q_EMIT changed();
        },
        [this] {
            biography_.clear();
            Q_EMIT changed();
        });
}

// A label matching neither series nor films loads everything.
void ArtistController::setWorksType(const QString& label) {
    worksType_ = label;
    loadArtistWorks(label == QStringLiteral("سریال ها")      ? QStringLiteral("series")
                        : label == QStringLiteral("فیلم ها") ? QStringLiteral("movie")
                                                             : QStringLiteral("all"));
}

bool ArtistController::toggleLike(bool hasSession) {
    if (!hasSession) return false;
    liked_ = !liked_;
    // Starting from 0, a like gives 1 and a second toggle returns to 0; nothing is sent to the
    // repository.
    likeCount_ += liked_ ? 1 : -1;
    Q_EMIT changed();
    return true;
}

QFuture<bool> ArtistController::toggleArtistLike() {
    // The controller may be destroyed before the session answer arrives; the result is then false.
    QPointer<ArtistController> self(this);
    return account_->isLoggedIn().then(this,
                                       [self](bool loggedIn) { return self ? self->toggleLike(loggedIn) : false; });
}

void ArtistController::setPage(int n) {
    if (!list_.setPage(n)) return;
    Q_EMIT changed();
}

}  // namespace catalogue
