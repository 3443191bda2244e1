/*
 * Shows one version of a title as a card that opens on a click to reveal a button per link, and
 * carries a download from that button to its end. A button asks the controller for the link's
 * address, a sheet then offers to download or copy it, and a download goes to the browser, an
 * external manager or the built-in list by the user's preference. The waiting steps use the card
 * as their context, so they run on its thread and are dropped if it is destroyed, as happens when
 * the tab rebuilds its body. buttons_ and links_ share their indexes, which is how loading marks
 * find their button.
 */
#include "features/player/links/LinkVersionCard.h"

#include "core/ApiException.h"
#include "core/UserErrorText.h"
#include "core/WebAddress.h"
#include "features/downloads/manager/DownloadManagerService.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "features/player/links/DownloadActionsSheet.h"
#include "features/player/links/DownloadLinksController.h"
#include "features/player/links/DownloadLinksTimings.h"
#include "features/player/links/LinkViews.h"
#include "features/player/links/TextClipboard.h"
#include "ui/components/CentredFlowLayout.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/SlicedBuild.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace player {

namespace {
QLabel* redLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(uiFont(13, 700));
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::color(theme::kAccent).name()));
    return l;
}

// Rendered at the parent's pixel ratio so that the icon stays sharp on scaled displays.
QLabel* iconLabel(const QString& asset, int size, const QColor& tint, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setStyleSheet(QStringLiteral("background:transparent;"));
    l->setPixmap(tintedSvgPixmap(asset, QSize(size, size), tint, parent->devicePixelRatioF()));
    return l;
}
}  // namespace

// Builds the header and the closed details box, while the buttons arrive in slices. The controller
// is used here without a check and must not be null; the later methods do check it, since they can
// run long afterwards.
LinkVersionCard::LinkVersionCard(const QString& versionText, const QList<MediaLink>& links,
                                 DownloadLinksController* controller, std::shared_ptr<TextClipboard> clipboard,
                                 QWidget* parent)
    : QWidget(parent), versionText_(versionText), links_(links), controller_(controller),
      clipboard_(std::move(clipboard)) {
    setObjectName(QStringLiteral("link-version-card"));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(0);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(redLabel(QStringLiteral("نسخه"), header));
    row->addWidget(iconLabel(linkTypeIcon(controller->selectedType()), 18, theme::color(theme::kOnSurface), header));
    row->addWidget(redLabel(QStringLiteral("کیفیت"), header));
    auto* version = new QLabel(header);
    version->setObjectName(QStringLiteral("link-version-text"));
    // The version text comes from link data, so any markup in it is shown literally.
    version->setTextFormat(Qt::PlainText);
    version->setText(versionText);
    version->setWordWrap(true);
    // A Latin version name would align to its own (left) side: it stays beside
    // its "کیفیت" label at the reading start of the row.
    version->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                          (layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight));
    version->setFont(uiFont(fittedFontSize(versionText, 360, 15, 11, 700), 700));
    // Wrapping is limited to two lines, so a long name cannot stretch the header.
    version->setMaximumHeight(QFontMetrics(version->font()).lineSpacing() * 2 + 2);
    version->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;"));
    row->addWidget(version, 1);
    auto* square = new QWidget(header);
    square->setFixedSize(40, 40);
    square->setAttribute(Qt::WA_StyledBackground);
    square->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;").arg(theme::color(theme::kAccent).name()));
    auto* squareRow = new QHBoxLayout(square);
    squareRow->setContentsMargins(0, 0, 0, 0);
    icon_ = iconLabel(QStringLiteral("assets/icons/downloads.svg"), 22, theme::color(theme::kOnSurface), square);
    squareRow->addWidget(icon_, 0, Qt::AlignCenter);
    row->addWidget(square);
    col->addWidget(header);

    details_ = new QWidget(this);
    // The maximum height is what the opening animation drives, so a closed box starts from 0.
    details_->setMaximumHeight(0);
    // Hidden while closed: a long run of buttons made a slice per turn then lays out
    // nothing but itself, instead of the whole page on every slice.
    details_->hide();
    auto* dcol = new QVBoxLayout(details_);
    dcol->setContentsMargins(0, 14, 0, 0);
    dcol->setSpacing(12);
    auto* divider = new QWidget(details_);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(theme::styleSheet(u"background:@onSurface/25;"));
    dcol->addWidget(divider);

    // A film-like title stacks its buttons in a column; a series wraps its many short episode
    // buttons over centred rows.
    const bool single = controller->isSingleFileTitle();
    auto* buttonsBox = new QWidget(details_);
    QLayout* buttonsLayout = nullptr;
    if (single) {
        auto* v = new QVBoxLayout(buttonsBox);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        buttonsLayout = v;
    } else {
        buttonsLayout = new CentredFlowLayout(buttonsBox, 10, 10);
    }
    // A slice of buttons per turn: a version with a long run of episodes shows at once and fills in.
    (new SlicedBuild(this))->start(int(links_.size()), [this, single, buttonsBox, buttonsLayout](int i) {
        // Copied because the click handler below keeps the link for as long as the button lives.
        const MediaLink link = links_[i];
        // Episode 0 is an unnumbered file (a series whose links carry no
        // numbers): it reads as a file, never as "قسمت 0".
        const bool unnumbered = !single && link.episode <= 0;
        auto* b = new LinkButton(single || unnumbered ? QStringLiteral("دانلود فایل")
                                                      : QStringLiteral("قسمت ") + QString::number(link.episode),
                                 buttonsBox);
        if (!single) b->setFixedWidth(unnumbered ? 110 : 75);
        connect(b, &LinkButton::activated, this, [this, link] { openDownloadActions(link); });
        buttonsLayout->addWidget(b);
        // Appended in index order, so buttons_[i] belongs to links_[i]; refreshLoading() depends
        // on this.
        buttons_.append(b);
        // A button made in a later slice missed the earlier refreshLoading() calls, so it asks for
        // its own state.
        if (controller_ && controller_->isLinkLoading(link.id)) b->setLoading(true);
    });
    dcol->addWidget(buttonsBox);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(6);
    sizeRow->addStretch(1);
    sizeRow->addWidget(
        iconLabel(QStringLiteral("assets/icons/storage.svg"), 16, theme::color(theme::kOnSurface, 170), details_));
    size_ = new QLabel(controller->linkSizeLabel(links_), details_);
    size_->setObjectName(QStringLiteral("link-size-label"));
    size_->setTextFormat(Qt::PlainText);
    size_->setFont(uiFont(12));
    size_->setStyleSheet(theme::styleSheet(u"color:@onSurface/170;background:transparent;"));
    sizeRow->addWidget(size_);
    sizeRow->addStretch(1);
    dcol->addLayout(sizeRow);
    col->addWidget(details_);

    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { details_->setMaximumHeight(v.toInt()); });
    // Emitted only when the animation runs to its end, not when setExpanded() stops it. Once open,
    // the height limit is lifted so that the box can grow as further slices add buttons or a
    // narrower width wraps them onto more rows; once closed, the box is hidden so that it takes no
    // part in layout.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (expanded_)
            details_->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            details_->hide();
    });
    refreshLoading();
}

// Opens or closes the details, either at once or by animating their maximum height. A call that
// asks for the current state does nothing, so a running animation is not restarted.
void LinkVersionCard::setExpanded(bool expanded, bool animate) {
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    icon_->setPixmap(tintedSvgPixmap(expanded ? QStringLiteral("assets/icons/downloads_bold.svg")
                                              : QStringLiteral("assets/icons/downloads.svg"),
                                     QSize(22, 22), theme::color(theme::kOnSurface), devicePixelRatioF()));
    // Shown before the animation so that the growth is visible. When closing, the box stays
    // visible until the animation ends.
    if (expanded) details_->show();
    // A box never shown yet has no width of its own: it takes the card's.
    const int width = details_->width() > 0 ? details_->width() : layout()->contentsRect().width();
    // Wrapped buttons need more height in a narrower card, so the height is asked for the actual
    // width where the layout supports it.
    const int full = details_->layout()->hasHeightForWidth() && width > 0 ? details_->layout()->heightForWidth(width)
                                                                          : details_->sizeHint().height();
    // An open box has no real limit, so its maximum is cut down to the true height; otherwise
    // closing would spend nearly all its time on values far above what is visible. A box of 200
    // closes from 200, and one interrupted at 80 while opening turns back from 80.
    const int from = std::min(details_->maximumHeight(), std::max(full, details_->height()));
    const int to = expanded ? full : 0;
    animation_->stop();
    // Sets directly the same end state that the finished handler would leave.
    if (!animate || downloadLinksTimings().cardExpandMs <= 0) {
        details_->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : 0);
        details_->setVisible(expanded);
    } else {
        animation_->setDuration(downloadLinksTimings().cardExpandMs);
        animation_->setStartValue(from);
        animation_->setEndValue(to);
        animation_->start();
    }
    // The outline drawn in paintEvent() depends on expanded_.
    update();
}

// Both bounds are needed: while slices are still being built there are fewer buttons than links.
void LinkVersionCard::refreshLoading() {
    for (int i = 0; i < buttons_.size() && i < links_.size(); ++i)
        buttons_[i]->setLoading(controller_ && controller_->isLinkLoading(links_[i].id));
}

// The position check lets the user cancel a click by dragging off the card before releasing.
void LinkVersionCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
    QWidget::mouseReleaseEvent(event);
}

void LinkVersionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(theme::color(theme::kSurface));
    p.setPen(expanded_ ? QPen(theme::color(theme::kOnSurface, 45), 1) : Qt::NoPen);
    p.drawRoundedRect(r, 14, 14);
}

void LinkVersionCard::snack(const QString& text) {
    SnackOptions o;
    o.floating = true;
    o.durationMs = downloadLinksTimings().snackMs;
    showSnack(this, text, o);
}

// The returned future finishes once the sheet's choice has been handled, not when a download
// completes. Each step returns a future of its own, which unwrap() flattens into one.
QFuture<void> LinkVersionCard::openDownloadActions(const MediaLink& link) {
    if (!controller_) return QtFuture::makeReadyFuture();
    DownloadLinksController* c = controller_;
    return c->fetchLinkDownloadUrl(link)
        .then(this,
              [this, link](const std::optional<QString>& address) -> QFuture<void> {
                  // Read again because the controller may have gone while the address was being
                  // fetched.
                  DownloadLinksController* c = controller_;
                  if (!c) return QtFuture::makeReadyFuture();
                  // Tested before the missing address so that a signed-out user is told to log in
                  // instead of seeing the general error.
                  if (c->fetchState() == DetailActionStatus::needsLogin) {
                      c->resetFetchState();
                      snack(QStringLiteral("برای دانلود فایل ابتدا وارد حساب کاربری خود شوید."));
                      return QtFuture::makeReadyFuture();
                  }
                  if (!address) {
                      // Taken before resetFetchState(), since the message belongs to the state
                      // being reset.
                      const QString message = c->errorMessage().value_or(QString());
                      c->resetFetchState();
                      snack(message.isEmpty() ? QStringLiteral("خطا") : message);
                      return QtFuture::makeReadyFuture();
                  }
                  const QString fileName = c->linkFileName(link);
                  const QString url = *address;
                  SheetOptions options;
                  options.backgroundColor = QColor(Qt::transparent);
                  return showSheetOver(this, new DownloadActionsSheet(c->preferredDownloaderName()), options)
                      .then(this, [this, url, fileName](const QVariant& choice) {
                          // A sheet closed without either choice matches neither branch, and
                          // nothing happens.
                          if (choice.toString() == DownloadActionsSheet::downloadChoice()) {
                              downloadWithPreferredDownloader(url, fileName);
                          } else if (choice.toString() == DownloadActionsSheet::copyChoice()) {
                              if (clipboard_) clipboard_->setText(url);
                              snack(QStringLiteral("لینک با موفقیت کپی شد."));
                          }
                      });
              })
        .unwrap();
}

// Tries the browser preference first, then the external manager, and otherwise adds to the
// built-in list. It returns before the work ends; outcomes reach the user only as messages.
void LinkVersionCard::downloadWithPreferredDownloader(const QString& address, const QString& fileName) {
    DownloadLinksController* c = controller_;
    if (!c) return;
    auto& s = c->services();
    if (c->isBrowserPreferred()) {
        if (s.downloaders) s.downloaders->launcher().openUrlExternally(address);
        return;
    }
    if (c->isIdmPreferred()) {
        const ExternalDownloaderService* downloaders = s.downloaders;
        // Taken now so that the message names the downloader that was tried, even if the
        // preference changes while the folder is being resolved.
        const QString name = c->preferredDownloaderName();
        if (!downloaders || !s.downloads) return;
        // The folder must be known before the launch, which takes it as an argument. Only a
        // missing program produces a message; other launch results pass silently.
        s.downloads->resolveDownloadFolder()
            .then(this,
                  [downloaders, fileName, address](const QString& folder) {
                      return downloaders->launchIdm(fileName, folder, address);
                  })
            .unwrap()
            .then(this, [this, name](ExternalLaunchResult result) {
                if (result == ExternalLaunchResult::notInstalled)
                    snack(QStringLiteral("برنامه ") + name + QStringLiteral(" روی سیستم شما نصب نیست!"));
            });
        return;
    }
    // A false result means that the file was already in the list. The typed failure handler comes
    // before the general one, which would otherwise consume an ApiException and lose its more
    // exact text.
    c->addBuiltInDownload(address, fileName, versionText_)
        .then(this,
              [this](bool added) {
                  snack(
                      added
                          ? QStringLiteral("دانلود آغاز شد. به بخش دانلودها مراجعه کنید.")
                          : QStringLiteral(
                                "این فایل هم‌اکنون در لیست دانلودها وجود دارد."));
              })
        .onFailed(this, [this](const ApiException& e) { snack(userErrorText(e, QStringLiteral("خطا"))); })
        .onFailed(this, [this] { snack(QStringLiteral("خطا")); });
}

}  // namespace player
