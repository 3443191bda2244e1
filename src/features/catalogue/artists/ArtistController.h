#pragma once

#include "core/ClientPaging.h"
#include "core/ContentRef.h"
#include "core/LatestRequest.h"
#include "core/MediaCard.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

class AccountStatusService;

namespace catalogue {

class ArtistsRepository;

// One artist's page: the biography, the works by type (10 a page) and the like.
class ArtistController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    // Starts the works ("all") and the biography at once.
    explicit ArtistController(PersonRef person, ArtistsRepository* repository, AccountStatusService* account,
                              QObject* parent = nullptr);

    const PersonRef& person() const { return person_; }
    const QString& biography() const { return biography_; }
    const QStringList& worksTypeLabels() const { return worksTypeLabels_; }
    const QString& worksType() const { return worksType_; }
    int page() const { return list_.page(); }
    const QList<MediaCard>& works() const { return list_.items(); }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    bool liked() const { return liked_; }
    int likeCount() const { return likeCount_; }
    int totalPages() const;
    QList<MediaCard> pageItems() const;

    void loadArtistWorks(const QString& type);
    void loadArtistBiography();
    void setWorksType(const QString& label);
    // False (and nothing changes) without a session.
    bool toggleLike(bool hasSession);
    // Asks for the session, then toggleLike; answers what toggleLike answered.
    QFuture<bool> toggleArtistLike();
    void setPage(int n);
    void previousPage() { setPage(list_.page() - 1); }
    void nextPage() { setPage(list_.page() + 1); }

Q_SIGNALS:
    void changed();

private:
    PersonRef person_;
    ArtistsRepository* repository_;
    AccountStatusService* account_;
    QString biography_;
    QStringList worksTypeLabels_;
    QString worksType_ = QStringLiteral("همه");
    ClientPager<MediaCard> list_{kPageSize};
    bool loading_ = true;
    bool error_ = false;
    bool liked_ = false;
    int likeCount_ = 0;
    LatestRequest loads_;
    LatestRequest biographyLoad_;
};

namespace artisttexts {
inline const QString kLikeNeedsLogin = QStringLiteral("برای پسندیدن این هنرمند، ابتدا وارد حساب خود شوید.");
// The like of an artist is kept on this page only: the user is told so.
inline const QString kLikeKeptHereOnly = QStringLiteral(
    "پسند شما فقط تا وقتی این صفحه باز است نگه داشته می‌شود.");
}  // namespace artisttexts

// Biographies longer than this (in UTF-16 code units) get the read-more link.
constexpr int kBiographyFoldLength = 250;
inline bool biographyNeedsReadMore(const QString& biography) { return biography.size() > kBiographyFoldLength; }

}  // namespace catalogue
