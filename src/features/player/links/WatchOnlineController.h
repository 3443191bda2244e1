/*
 * Keeps what a viewer has chosen among a title's links and how far the fetch of an address has
 * come. A listener reads the lists and choices through the getters, passes picks back through the
 * changeWatch methods, and reads everything again on changed(), which carries no data. Playing
 * goes through fetchPlaybackUrl() first, then prefersBuiltInPlayer() decides whether
 * launchPreferredPlayer() gets the address.
 */
#pragma once

#include "features/player/external/ExternalLaunchResult.h"
#include "features/player/links/DownloadLinksController.h"

namespace player {

// The watch-online tab's state: season, episode, version type and link
// choices, and the resolution of the chosen link for playing.
class WatchOnlineController : public QObject {
    Q_OBJECT
public:
    WatchOnlineController(ContentRef content, LinkControllerServices services, QObject* parent = nullptr);

    const ContentRef& content() const { return content_; }
    const QList<MediaLink>& links() const { return links_; }
    const QString& preferredPlayerName() const { return preferredPlayerName_; }
    bool isSeries() const { return isSeries_; }
    bool isFetching() const { return isFetching_; }
    const QList<int>& seasons() const { return seasons_; }
    const QList<int>& episodes() const { return episodes_; }
    const QStringList& types() const { return types_; }
    // A reference to the member, not a snapshot: code that must match an index to a link later has
    // to copy the list, as the tab does for its quality chooser.
    const QList<MediaLink>& filteredLinks() const { return filteredLinks_; }
    // Absent means no choice, which differs from a season numbered 0 until the tab turns it into 0
    // for playing.
    std::optional<int> selectedSeason() const { return selectedSeason_; }
    std::optional<int> selectedEpisode() const { return selectedEpisode_; }
    const std::optional<QString>& selectedType() const { return selectedType_; }
    const std::optional<MediaLink>& selectedLink() const { return selectedLink_; }
    DetailActionStatus fetchState() const { return fetchState_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    bool isPreferenceLoaded() const { return preferenceLoaded_; }

    void changeWatchSeason(int season);
    void changeWatchEpisode(int episode);
    void changeWatchType(const QString& type);
    void changeWatchLink(const MediaLink& link);

    // The address of the selected link, or absent (fetchState and errorMessage say why).
    QFuture<std::optional<QString>> fetchPlaybackUrl();
    // Read fetchState() and errorMessage() before calling this; the tab does so for each failed
    // fetch before it shows its message.
    void resetFetchState();

    // The preferred player: built in, its name for messages, and its launch.
    bool prefersBuiltInPlayer() const;
    QString preferredPlayerDisplayName() const;
    QFuture<ExternalLaunchResult> launchPreferredPlayer(const QString& address) const;

    LinkControllerServices& services() { return services_; }

Q_SIGNALS:
    void changed();

private:
    void initWatchSelection();
    void selectWatchSeason();
    void refreshWatchLinks();
    void loadPreferredPlayer();

    ContentRef content_;
    LinkControllerServices services_;
    QList<MediaLink> links_;
    QString preferredPlayerName_;
    bool isSeries_ = true;
    bool isFetching_ = false;
    QList<int> seasons_;
    QList<int> episodes_;
    QStringList types_;
    QList<MediaLink> filteredLinks_;
    std::optional<int> selectedSeason_;
    std::optional<int> selectedEpisode_;
    std::optional<QString> selectedType_;
    std::optional<MediaLink> selectedLink_;
    DetailActionStatus fetchState_ = DetailActionStatus::idle;
    std::optional<QString> errorMessage_;
    bool preferenceLoaded_ = false;
};

}  // namespace player
