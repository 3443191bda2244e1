/*
 * Builds the download settings page and keeps its widgets in step with the controller. The
 * constructors set up just the loading indicator and a hidden scroll area; initScreen creates the
 * controller if none was given, builds the content, connects changed() and refreshes. User input
 * goes from a widget callback to the controller, whose changed() signal brings the new state back
 * through refresh. Widgets therefore hold no settings of their own that the page relies on. Width
 * changes are handled apart from that, in applyWidth.
 */
#include "features/account/settings/DownloadSettingsScreen.h"

#include "core/PlatformInfo.h"
#include "features/account/settings/DownloadSettingsController.h"
#include "features/account/settings/SettingsViews.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/TitledPanel.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace account {

namespace {
// A clickable row that reports through a std::function, so it needs no signal and no Q_OBJECT.
class TapRow : public QWidget {
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A press that is dragged off the row and released outside does nothing.
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

const QString kThreadsHint = QStringLiteral(
    "هر فایل به این تعداد بخش تقسیم و موازی دانلود می‌شود. روی دانلودهایی که از قبل شروع شده‌اند اعمال نمی‌شود.");
const QString kSpeedHint = QStringLiteral(
    "محدودیت روی مجموع تردهای هر فایل اعمال می‌شود. سمت چپ‌ترین حالت یعنی بدون محدودیت.");
}  // namespace

// Leaves the controller null and only stores the dependencies; initScreen creates the controller
// from them.
DownloadSettingsScreen::DownloadSettingsScreen(DownloadSettingsController::Dependencies deps, QWidget* parent)
    : DownloadSettingsScreen(static_cast<DownloadSettingsController*>(nullptr), parent) {
    deps_ = std::move(deps);
}

DownloadSettingsScreen::DownloadSettingsScreen(DownloadSettingsController* controller, QWidget* parent)
    : TrackedScreenState(parent), controller_(controller) {
    setObjectName(QStringLiteral("download-settings-screen"));
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
    outer->addWidget(loading_);
    // The dark page scroll area of every page (a thin bar, no arrows).
    scroll_ = makePageScrollArea(this);
    scroll_->hide();
    outer->addWidget(scroll_);
}

// A controller made in initScreen has no parent, so this delete is what frees it. It goes before
// the QWidget base destroys the child widgets.
DownloadSettingsScreen::~DownloadSettingsScreen() {
    delete controller_;
    controller_ = nullptr;
}

PageDescriptor DownloadSettingsScreen::pageDescriptor() const { return pages::downloadSettings(); }

void DownloadSettingsScreen::initScreen() {
    scrollController()->attach(scroll_->verticalScrollBar());
    QPointer<DownloadSettingsScreen> self(this);
    auto onMessage = [self](const QString& text) {
        if (self) showSnack(self, text);
    };
    // A controller handed in by the caller keeps its own message sink, and the onMessage above
    // then goes unused.
    if (!controller_) controller_ = new DownloadSettingsController(deps_, onMessage);
    // Must come before the connect and the refresh, because refresh uses the widgets without null
    // checks.
    buildContent();
    connect(controller_, &DownloadSettingsController::changed, this, &DownloadSettingsScreen::refresh);
    refresh();
}

// Builds the widget tree once, from the settings held at that moment. The callbacks capture the
// raw controller pointer, which stays valid until the destructor deletes it.
void DownloadSettingsScreen::buildContent() {
    DownloadSettingsController* c = controller_;
    const downloads::DownloadSettings& s = c->settings();

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("download-settings-content"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(theme::styleSheet(u"#download-settings-content{background:@background;}"));
    auto* pageCol = new QVBoxLayout(page);
    // The side margins start at 0 and are filled in by applyWidth; the top and bottom values stay
    // as set here.
    pageCol->setContentsMargins(0, 150, 0, 200);
    auto* pageRow = new QHBoxLayout;
    pageCol->addLayout(pageRow);
    pageCol->addStretch(1);
    column_ = new QWidget(page);
    pageRow->addStretch(1);
    // The 1:100:1 stretches give the column nearly the whole row until it meets its maximum width;
    // the two outer stretches then share the rest and centre it. In a row 1000 wide with a 700
    // cap, 150 is left on each side.
    pageRow->addWidget(column_, 100);
    pageRow->addStretch(1);

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(22);
    dropdown_ = new SettingsDropdown(
        QStringLiteral("تغییر پیش‌فرض دانلود"), s.downloader, c->downloaders().downloaderOptions(),
        [c](const QString& label) { c->setDownloader(label); }, 250, body);
    col->addWidget(dropdown_);

    // Groups the folder row and the three sliders in one widget, so refresh can show or hide them
    // with a single call.
    builtIn_ = new QWidget(body);
    auto* bcol = new QVBoxLayout(builtIn_);
    bcol->setContentsMargins(0, 0, 0, 0);
    bcol->setSpacing(22);
    auto* folderBlock = new QWidget(builtIn_);
    auto* fcol = new QVBoxLayout(folderBlock);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(8);
    auto* folderCaption = new QLabel(QStringLiteral("محل ذخیره سازی"), folderBlock);
    folderCaption->setFont(uiFont(14, 500));
    folderCaption->setStyleSheet(theme::styleSheet(u"color:@onSurface/200;"));
    fcol->addWidget(folderCaption);
    auto* folderRow = new TapRow(folderBlock);
    folderRow->setObjectName(QStringLiteral("settings-folder-row"));
    folderRow->setCursor(Qt::PointingHandCursor);
    folderRow->setFixedHeight(48);
    folderRow->setAttribute(Qt::WA_StyledBackground);
    folderRow->setStyleSheet(
        theme::styleSheet(u"#settings-folder-row{background:@surfaceRaised;border:1px solid @onSurface/30;"
                          "border-radius:12px;}"));
    folderRow->onTap = [c] { c->pickDownloadFolder(); };
    auto* frow = new QHBoxLayout(folderRow);
    frow->setContentsMargins(16, 0, 16, 0);
    // The path loses its middle, elided again whenever the row's width changes (a path
    // shortened before the first layout must not stay short).
    folder_ = new ElidedLabel(QString(), folderRow);
    folder_->setElideMode(Qt::ElideMiddle);
    folder_->setObjectName(QStringLiteral("settings-folder"));
    folder_->setFont(uiFont(13));
    folder_->setStyleSheet(theme::styleSheet(u"color:@onSurface;background:transparent;border:none;"));
    // With the Ignored policy a long path does not widen the row; the label takes the space the
    // layout gives it and shortens the text to fit.
    folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* edit = new QLabel(folderRow);
    edit->setPixmap(tintedSvgPixmap(QStringLiteral("assets/icons/edit.svg"), QSize(20, 20),
                                    theme::color(theme::kOnSurface), devicePixelRatioF()));
    edit->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    frow->addWidget(folder_, 1);
    frow->addWidget(edit);
    fcol->addWidget(folderRow);
    bcol->addWidget(folderBlock);

    // The end labels "1" and "5" repeat the range by hand, so a new limit has to be changed in
    // both places. The same holds for the threads slider below.
    concurrent_ = new SettingsSliderRow(
        QStringLiteral("تعداد همزمان"), s.concurrentCount(), 1, 5, 4,
        [c](double x) { c->onConcurrentSliderChanged(x); }, QString(), std::nullopt, QStringLiteral("1"),
        QStringLiteral("5"), builtIn_);
    threads_ = new SettingsSliderRow(
        QStringLiteral("تعداد ترد هر فایل"), s.threads, 1, 8, 7, [c](double x) { c->onThreadsSliderChanged(x); },
        QString(), kThreadsHint, QStringLiteral("1"), QStringLiteral("8"), builtIn_);
    // The value 0 carries the label for no limit. The upper bound 10240 appears again in the
    // right-hand label and the two must stay equal.
    speed_ = new SettingsSliderRow(
        QStringLiteral("محدودیت سرعت دانلود"), s.speedKbps(), 0, 10240, 80,
        [c](double x) { c->onSpeedSliderChanged(x); }, QString(), kSpeedHint, QStringLiteral("نامحدود"),
        downloads::formatSpeedLimit(10240), builtIn_);
    // Its hint names the leftmost end as no limit: 0 sits at the left, also right to left.
    speed_->setMinimumAtLeft(true);
    bcol->addWidget(concurrent_);
    bcol->addWidget(threads_);
    bcol->addWidget(speed_);
    col->addWidget(builtIn_);

    idm_ = new QLabel(player::ExternalDownloaderService::idmNoticeText(), body);
    idm_->setObjectName(QStringLiteral("settings-idm-notice"));
    idm_->setTextFormat(Qt::PlainText);
    idm_->setWordWrap(true);
    idm_->setAlignment(Qt::AlignJustify);
    idm_->setFont(uiFont(13));
    idm_->setStyleSheet(theme::styleSheet(u"color:@onSurface/140;"));
    col->addWidget(idm_);

    actions_ = new SettingsActionsRow([c] { c->saveDownloadSettings(); }, [c] { c->resetDownloadSettings(); },
                                      QStringLiteral("پاک کردن"), false, body);
    col->addWidget(actions_);

    auto* panel = new TitledPanel(QStringLiteral("تنظیمات دانلود"), QStringLiteral("assets/icons/setting.svg"), body,
                                  QMargins(24, 36, 24, 24), {}, column_);
    auto* ccol = new QVBoxLayout(column_);
    ccol->setContentsMargins(0, 0, 0, 0);
    ccol->addWidget(panel);
    // The scroll area takes ownership of the page, which had no parent until now.
    scroll_->setWidget(page);
    // Resize events that came before the column existed were ignored, so the width is set here
    // once.
    applyWidth();
}

// Copies the controller's whole state into the widgets. It runs on each changed() and on resizes,
// so it must give the same result when nothing has changed.
void DownloadSettingsScreen::refresh() {
    const DownloadSettingsController* c = controller_;
    // Exactly one of the two is shown: the indicator during the first load, the content
    // afterwards.
    loading_->setVisible(c->loading());
    scroll_->setVisible(!c->loading());
    const downloads::DownloadSettings& s = c->settings();
    dropdown_->setValue(s.downloader);
    // The section depends on an exact match with the built-in label, while the notice asks the
    // downloader service. For a downloader that meets neither test both are hidden and just the
    // dropdown and the buttons remain.
    const bool builtIn = s.downloader == downloads::builtInChoiceLabel();
    builtIn_->setVisible(builtIn);
    idm_->setVisible(c->downloaders().isIdmSelected(s.downloader));
    folder_->setFullText(s.folder);
    folder_->setToolTip(s.folder);
    // The number and the text are passed separately: a count of 3 sets the slider to 3 and shows
    // "3" followed by the unit word.
    concurrent_->setValue(s.concurrentCount(), QString::number(s.concurrentCount()) + QStringLiteral(" فایل"));
    threads_->setValue(s.threads, QString::number(s.threads) + QStringLiteral(" ترد"));
    speed_->setValue(s.speedKbps(), downloads::formatSpeedLimit(s.speedKbps()));
}

void DownloadSettingsScreen::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    applyWidth();
    // Resizes can arrive before initScreen has built the widgets. Testing controller_ alone would
    // not do, since a controller passed to the constructor is there from the start; a non-null
    // folder_ tells that building has got under way.
    if (controller_ && folder_) refresh();
}

void DownloadSettingsScreen::applyWidth() {
    if (!column_) return;
    // Both the platform and the current width must count as mobile, so a narrow window on a
    // desktop keeps the 700 cap.
    const bool mobile = PlatformInfo::instance().currentDeviceType == DeviceType::mobile &&
        deviceTypeForWidth(width()) == DeviceType::mobile;
    const int inset = int(horizontalPaddingFor(this));
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so it also lifts a cap of 700 set by an
    // earlier call.
    column_->setMaximumWidth(mobile ? QWIDGETSIZE_MAX : 700);
    if (auto* l = column_->parentWidget()->layout()) {
        // Starts from the present margins so that the top and bottom spacing from buildContent
        // survives; only the sides are replaced.
        QMargins m = l->contentsMargins();
        if (m.left() == inset && m.right() == inset) return;
        m.setLeft(inset);
        m.setRight(inset);
        l->setContentsMargins(m);
    }
}

}  // namespace account
