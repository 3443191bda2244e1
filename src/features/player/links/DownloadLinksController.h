#pragma once

#include "core/ContentRef.h"
#include "features/player/links/LinkRules.h"

#include <optional>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class AccountStatusService;
namespace downloads {
class DownloadManagerService;
}  // namespace downloads

namespace player {

class DownloadLinksService;
class ExternalDownloaderService;
class ExternalPlayerService;

// What the links controllers reach; the player's page registration gives the container's ones.
struct LinkControllerServices {
    DownloadLinksService* links = nullptr;
    AccountStatusService* account = nullptr;
    downloads::DownloadManagerService* downloads = nullptr;
    const ExternalDownloaderService* downloaders = nullptr;
    const ExternalPlayerService* players = nullptr;
};

// The download-links tab's state: the title's links, the chosen version type
// and season, the links being resolved and the outcome of the last resolution.
class DownloadLinksController : public QObject {
    Q_OBJECT
public:
    DownloadLinksController(ContentRef content, LinkControllerServices services, QObject* parent = nullptr);

    const ContentRef& content() const { return content_; }
    const QList<MediaLink>& links() const { return links_; }
    const QString& preferredDownloaderName() const { return preferredDownloaderName_; }
    const QStringList& types() const { return types_; }
    const QList<int>& seasons() const { return seasons_; }
    const QString& selectedType() const { return selectedType_; }
    int selectedSeason() const { return selectedSeason_; }
    // The newest link still being resolved.
    std::optional<qint64> loadingLinkId() const;
    // Whether this link is being resolved (several may be at once).
    bool isLinkLoading(qint64 linkId) const { return pendingLinkIds_.contains(linkId); }
    DetailActionStatus fetchState() const { return fetchState_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    bool isPreferenceLoaded() const { return preferenceLoaded_; }

    // A film, or an anime without seasons or episode numbers.
    bool isSingleFileTitle() const;
    // Whether the season list and its heading are shown.
    bool showsSeasons() const { return !isSingleFileTitle() && !seasons_.isEmpty(); }
    QList<LinkVersionGroup> currentVersionGroups() const;
    void changeLinkType(const QString& type);
    void changeLinkSeason(int season);
    QString linkFileName(const MediaLink& link) const;
    QString linkSizeLabel(const QList<MediaLink>& links) const;

    // The file address, or absent when not logged in or the resolution failed
    // (fetchState and errorMessage then say why).
    QFuture<std::optional<QString>> fetchLinkDownloadUrl(const MediaLink& link);
    void resetFetchState();

    bool isIdmPreferred() const;
    bool isBrowserPreferred() const;
    // Queues the file in the built-in download manager; false for a duplicate.
    QFuture<bool> addBuiltInDownload(const QString& address, const QString& fileName, const QString& versionText);

    LinkControllerServices& services() { return services_; }

Q_SIGNALS:
    void changed();

private:
    void initDownloadFilters();
    void loadPreferredDownloader();

    ContentRef content_;
    LinkControllerServices services_;
    QList<MediaLink> links_;
    QString preferredDownloaderName_;
    QStringList types_;
    QList<int> seasons_;
    QString selectedType_;
    int selectedSeason_ = 1;
    QList<qint64> pendingLinkIds_;  // in order of starting
    DetailActionStatus fetchState_ = DetailActionStatus::idle;
    std::optional<QString> errorMessage_;
    bool preferenceLoaded_ = false;
};

}  // namespace player
