/*
 * Holds the state behind the download-links tab and carries out its actions. The constructor
 * parses the title's links, derives the types and seasons to choose from, and queues the reading
 * of the preferred downloader. Views read the state through getters and refresh on changed().
 * Resolving a link runs through the login check, the request and a common last step that clears
 * the loading mark, whereas a built-in download is handed to the download manager and no longer
 * depends on this object.
 */
#include "features/player/links/DownloadLinksController.h"

#include "core/AccountStatusService.h"
#include "core/ApiException.h"
#include "core/Log.h"
#include "core/UserErrorText.h"
#include "core/WebAddress.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/downloads/manager/DownloadSettings.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "features/player/external/ExternalLauncher.h"
#include "features/player/links/DownloadLinksApi.h"

#include <algorithm>
#include <QPromise>

namespace player {

namespace {
// Reports a refusal through the future, so callers handle it in the same place as a later failure.
// T occurs only in the return type and has to be named in the call.
template <typename T>
QFuture<T> failedWith(const QException& e) {
    QPromise<T> p;
    p.start();
    p.setException(e);
    p.finish();
    return p.future();
}
}  // namespace

// links_ is parsed from the content_ member, since the parameter has already been moved from;
// content_ must therefore stay declared before links_. The selected type given here is replaced at
// once by initDownloadFilters.
DownloadLinksController::DownloadLinksController(ContentRef content, LinkControllerServices services, QObject* parent)
    : QObject(parent), content_(std::move(content)), services_(services),
      links_(parseMediaLinks(content_.value("downloads"))), preferredDownloaderName_(downloads::builtInChoiceLabel()),
      selectedType_(linktypes::original()) {
    initDownloadFilters();
    loadPreferredDownloader();
}

void DownloadLinksController::initDownloadFilters() {
    types_ = distinctLinkTypes(links_);
    // Keeps the type list from being empty, so there is at least one type to show and select.
    if (types_.isEmpty()) types_ = {linktypes::unknown()};
    seasons_ = distinctSeasonNumbers(links_);
    selectedType_ = defaultLinkType(types_).value_or(linktypes::unknown());
    // Without season numbers selectedSeason_ keeps its default of 1, and currentVersionGroups then
    // ignores it.
    if (!seasons_.isEmpty()) selectedSeason_ = seasons_.first();
}

void DownloadLinksController::loadPreferredDownloader() {
    // Queued so that the first frame shows the built-in label, as the page expects.
    QMetaObject::invokeMethod(
        this,
        [this] {
            try {
                // As the settings page reads it: the Windows download manager,
                // stored but not offered on this system, is the built-in downloader.
                const QString stored = downloads::storedDownloaderChoice();
                // True only when the stored label is the IDM one and the service is absent or does
                // not report it as selected. Other stored labels are taken over as they are.
                const bool idmElsewhere = stored == ExternalDownloaderService::idmLabel() &&
                    !(services_.downloaders && services_.downloaders->isIdmSelected(stored));
                preferredDownloaderName_ = idmElsewhere ? downloads::builtInChoiceLabel() : stored;
            } catch (const std::exception& e) {
                logLine(QStringLiteral("Error loading downloader settings: ") + describeLaunchError(e));
            }
            // Set after a failed read too, so it says that the attempt is over. The name then
            // remains the built-in label from the constructor.
            preferenceLoaded_ = true;
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

std::optional<qint64> DownloadLinksController::loadingLinkId() const {
    if (pendingLinkIds_.isEmpty()) return std::nullopt;
    // New ids are appended, so the last one is the newest. With 5 and then 9 pending this gives 9,
    // and once 9 is done it gives 5.
    return pendingLinkIds_.last();
}

bool DownloadLinksController::isSingleFileTitle() const {
    const QString type = content_.contentType();
    // The answer also shapes file names and size labels, and it hides the season list even for a
    // film whose links carry season numbers.
    if (type == QLatin1String("movie")) return true;
    // An anime without seasons whose links are numbered episodes has one file per episode: each
    // its own button and its own file name.
    if (type == QLatin1String("anime"))
        return seasons_.isEmpty() &&
            std::none_of(links_.begin(), links_.end(), [](const MediaLink& l) { return l.episode > 0; });
    return false;
}

QList<LinkVersionGroup> DownloadLinksController::currentVersionGroups() const {
    // A series whose links carry no season number shows them all rather than
    // filtering on a season it does not have.
    const std::optional<int> season = showsSeasons() ? std::optional<int>(selectedSeason_) : std::nullopt;
    return groupLinksByVersion(filterLinks(links_, season, std::nullopt, selectedType_));
}

void DownloadLinksController::changeLinkType(const QString& type) {
    // Emits changed() even when the type is already selected; the groups are not stored but
    // computed anew when they are next read.
    selectedType_ = type;
    Q_EMIT changed();
}

void DownloadLinksController::changeLinkSeason(int season) {
    selectedSeason_ = season;
    Q_EMIT changed();
}

QString DownloadLinksController::linkFileName(const MediaLink& link) const {
    return buildLinkFileName(isSingleFileTitle(), link, content_.englishTitle());
}

QString DownloadLinksController::linkSizeLabel(const QList<MediaLink>& links) const {
    // The qualifier is needed because this method hides the namespace function of the same name.
    return player::linkSizeLabel(links, isSingleFileTitle());
}

QFuture<std::optional<QString>> DownloadLinksController::fetchLinkDownloadUrl(const MediaLink& link) {
    using Result = std::optional<QString>;
    // Copied because the continuations run later, when the caller's link may no longer exist.
    const qint64 id = link.id;
    return services_.account->isLoggedIn()
        .then(this,
              [this, id](bool loggedIn) -> QFuture<Result> {
                  // Being logged out is not a failure of the future: the result is empty, and
                  // fetchState_ tells the view to ask for a login. No loading mark has been set
                  // yet, so none needs clearing.
                  if (!loggedIn) {
                      fetchState_ = DetailActionStatus::needsLogin;
                      Q_EMIT changed();
                      return QtFuture::makeReadyFuture(Result());
                  }
                  // One entry is added for each resolution, not for each link, so the same id can
                  // be listed twice.
                  pendingLinkIds_.append(id);
                  Q_EMIT changed();
                  // The handlers go from specific to general: an ApiException shows its own
                  // message, other exceptions are logged and shown as a general connection error,
                  // and the last takes what is not a std::exception. A general handler placed
                  // first would swallow the server's message.
                  return services_.links->fetchDownloadUrl(id)
                      .then(this, [](const QString& address) { return Result(address); })
                      .onFailed(this,
                                [this](const ApiException& e) {
                                    fetchState_ = DetailActionStatus::error;
                                    errorMessage_ = e.message();
                                    return Result();
                                })
                      .onFailed(this,
                                [this](const std::exception& e) {
                                    logLine(QStringLiteral("Error fetching download url: ") + describeLaunchError(e));
                                    fetchState_ = DetailActionStatus::error;
                                    errorMessage_ = QStringLiteral("خطا در ارتباط با سرور");
                                    return Result();
                                })
                      .onFailed(this,
                                [this] {
                                    logLine(QStringLiteral("Error fetching download url: unknown error"));
                                    fetchState_ = DetailActionStatus::error;
                                    errorMessage_ = QStringLiteral("خطا در ارتباط با سرور");
                                    return Result();
                                })
                      .then(this, [this, id](const Result& address) {
                          // Only this resolution's own mark goes; others may still be pending.
                          pendingLinkIds_.removeOne(id);
                          // This one signal announces the cleared mark together with any error
                          // state set by the handlers.
                          Q_EMIT changed();
                          return address;
                      });
              })
        .unwrap();
}

void DownloadLinksController::resetFetchState() {
    // A successful resolution leaves an earlier error or login state in place, so this call is
    // what clears it.
    fetchState_ = DetailActionStatus::idle;
    errorMessage_.reset();
}

bool DownloadLinksController::isIdmPreferred() const {
    // False without a downloader service, and also until the stored preference has been read, as
    // long as the built-in label is not the selected IDM one.
    return services_.downloaders && services_.downloaders->isIdmSelected(preferredDownloaderName_);
}

bool DownloadLinksController::isBrowserPreferred() const {
    return preferredDownloaderName_ == ExternalDownloaderService::browserLabel();
}

QFuture<bool> DownloadLinksController::addBuiltInDownload(const QString& address, const QString& fileName,
                                                          const QString& versionText) {
    const auto checked = checkedHttpAddress(address);
    // Refused through a failed future, because a plain false already means that the file is a
    // duplicate.
    if (!checked) return failedWith<bool>(ApiException(kRefusedAddressText));
    downloads::DownloadManagerService* manager = services_.downloads;
    // The manager, not this tab, carries the step: a tab closed meanwhile still gets its file.
    return manager->resolveDownloadFolder().then(
        manager, [manager, address = *checked, fileName, versionText](const QString& folder) {
            return manager->addDownloadTask(address, fileName, versionText, folder);
        });
}

}  // namespace player
