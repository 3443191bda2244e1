/*
 * Paints the start-up page and lets the signals of a StartupController decide what it shows. The
 * constructor builds hidden content, three animations and the controller, but the sequence begins
 * with the first paintEvent, which queues the controller's start and the content, then the
 * picture, on the event loop. After that refresh copies the controller's state into the widgets,
 * and refreshContent switches between spinner, failure text and update card. Errors go separately
 * through showPendingError to the snackbar.
 */
#include "app/SplashScreen.h"

#include "app/AppResources.h"
#include "app/SplashHandOver.h"
#include "app/SplashWidgets.h"
#include "app/UpdateDialog.h"
#include "app/VeiledPage.h"
#include "core/AppServices.h"
#include "ui/foundation/Theme.h"

#include <cmath>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    // The segment starts at (0, 0) and ends at (1, 1), so the two control points alone shape the
    // easing.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

constexpr double kPulseMax = 1.12;
const QColor kVeil = splashVeil();

}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : SplashScreen(Options{}, parent) {}

SplashScreen::SplashScreen(Options options, QWidget* parent)
    : QWidget(parent), timings_(options.timings), openMainShell_(std::move(options.openMainShell)) {
    setObjectName(QStringLiteral("splashScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // Qt no longer clears the widget before painting, so every path through paintEvent has to fill
    // the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!openMainShell_) {
        // Copied by value: the lambda takes the splash as an argument and captures nothing that
        // belongs to it.
        const StartupTimings t = timings_;
        openMainShell_ = [t](SplashScreen* splash) {
            AppServices& services = AppServices::instance();
            if (!services.navigationService.isSet()) return;
            openMainShellFromSplash(splash, *services.navigationService, t);
        };
    }

    buildContent();
    // Laid out (and its fonts loaded) only after the first frame: see paintEvent.
    content_->hide();

    // Content fade: 800 ms, ease-out.
    fade_ = new QVariantAnimation(this);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    // The lower bound keeps zero or negative timings from the options out of setDuration; the
    // other two animations do the same.
    fade_->setDuration(std::max(1, timings_.fadeMs));
    fade_->setEasingCurve(cubic(0.0, 0.0, 0.58, 1.0));
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { contentOpacity_->setOpacity(v.toDouble()); });

    // Background pulse: 1.0 -> 1.12 over 15 s and back, forever, ease-in-out.
    // One loop runs there and back; the curve is applied to each half.
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(std::max(2, 2 * timings_.pulseMs));
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        static const QEasingCurve inOut = cubic(0.42, 0.0, 0.58, 1.0);
        const double t = v.toDouble();
        // Folds one loop into a rise and a fall. At t = 0.25 and at t = 0.75 half is 0.5, the
        // symmetric curve gives 0.5, and the scale is 1.06 both times.
        const double half = t < 0.5 ? t * 2 : (1.0 - t) * 2;
        pulseValue_ = 1.0 + (kPulseMax - 1.0) * inOut.valueForProgress(half);
        // Before start-up is ready backgroundScale stays at 1.0, so a repaint would draw the same
        // picture.
        if (controller_ && controller_->startupReady()) update();
    });

    // Title typed in: 400 ms per character, linear.
    typing_ = new QVariantAnimation(this);
    typing_->setStartValue(0.0);
    typing_->setEndValue(1.0);
    typing_->setDuration(std::max(1, timings_.typingMsPerChar * static_cast<int>(kTitle.size())));
    connect(typing_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Rounding shows each letter half a step early: with five letters the first appears at 0.1
        // of the run and the last at 0.9.
        setVisibleCharacters(static_cast<int>(std::lround(v.toDouble() * kTitle.size())));
    });
    connect(typing_, &QVariantAnimation::finished, this, [this] { setVisibleCharacters(kTitle.size()); });

    // The controller's callback holds a guarded pointer, so a hand-over that arrives after the
    // splash is destroyed does nothing.
    QPointer<SplashScreen> self(this);
    controller_ = new StartupController(
        [self] {
            if (self && self->openMainShell_) self->openMainShell_(self);
        },
        std::move(options.steps), timings_, this);
    connect(controller_, &StartupController::changed, this, &SplashScreen::refresh);
    // One change may reach refresh through several of these signals, so refresh has to give the
    // same result when repeated.
    for (auto signal : {&StartupController::startupReadyChanged, &StartupController::updateInfoChanged,
                        &StartupController::updateDownloadingChanged, &StartupController::updateProgressChanged,
                        &StartupController::installerPathChanged, &StartupController::versionLabelChanged})
        connect(controller_, signal, this, &SplashScreen::refresh);
    connect(controller_, &StartupController::errorTextChanged, this, &SplashScreen::showPendingError);

    fade_->start();
    typing_->start();
    // Takes over the state the controller already has, since the connections above report later
    // changes only. The pulse is left to refresh, which starts it once start-up is ready.
    refresh();
    showPendingError();
}

SplashScreen::~SplashScreen() {
    // The controller first, then the two animation controllers.
    controller_->dispose();
    // The controller is a child and is deleted later, by the QObject base. Cutting its signals
    // keeps refresh from running on a splash whose members are gone.
    disconnect(controller_, nullptr, this, nullptr);
    fade_->stop();
    pulse_->stop();
    typing_->stop();
}

void SplashScreen::buildContent() {
    content_ = new QWidget(this);
    contentOpacity_ = new QGraphicsOpacityEffect(content_);
    contentOpacity_->setOpacity(0.0);
    content_->setGraphicsEffect(contentOpacity_);

    auto* col = new QVBoxLayout(content_);
    col->setContentsMargins(0, 0, 0, 30);  // 30 px below the bottom area
    col->setSpacing(0);
    // Together with the stretch of 3 below the title this splits the spare height 2 to 3: of 500
    // spare pixels, 200 go above the title and 300 below.
    col->addStretch(2);

    title_ = new SplashTitle(content_);
    col->addWidget(title_);
    col->addStretch(3);

    startingArea_ = new QWidget(content_);
    auto* starting = new QVBoxLayout(startingArea_);
    starting->setContentsMargins(0, 0, 0, 0);
    starting->setSpacing(20);
    spinner_ = new SplashSpinner(timings_.spinnerIntroMs, startingArea_);
    starting->addWidget(spinner_, 0, Qt::AlignHCenter);
    version_ = new QLabel(startingArea_);
    version_->setTextFormat(Qt::PlainText);
    version_->setAlignment(Qt::AlignCenter);
    version_->setStyleSheet(theme::styleSheet(u"color: @onSurface/153; font-size: 14px; background: transparent;"));
    starting->addWidget(version_);
    col->addWidget(startingArea_);

    failed_ = new QLabel(kStartupFailedText, content_);
    failed_->setTextFormat(Qt::PlainText);
    failed_->setAlignment(Qt::AlignCenter);
    failed_->setWordWrap(true);
    failed_->setStyleSheet(theme::styleSheet(u"color: @onSurface/200; font-size: 14px; background: transparent;"));
    failed_->hide();
    col->addWidget(failed_);
    // Kept for ensureUpdateDialog, which appends the card to this column later.
    column_ = col;

    // A child of the splash and not of content_, so the fade does not dim it and an error can show
    // while the content is still hidden.
    snackbar_ = new SplashErrorSnackbar(timings_.snackbarMs, this);
}

void SplashScreen::showContent() {
    // The fonts have to be there before the column is measured, or it would be laid out with
    // substitutes.
    initSplashFonts();
    contentShown_ = true;
    // Chooses the visible parts while content_ is still hidden, so they appear together in their
    // final state.
    if (controller_) refreshContent();
    content_->setGeometry(rect());
    content_->show();
}

// Most starts announce no release: the card (its labels, buttons and drawn
// icon) is built when one is, below everything else in the column.
UpdateDialog* SplashScreen::ensureUpdateDialog() {
    // The early return also keeps the two button connections below from being made twice.
    if (updateDialog_) return updateDialog_;
    updateDialog_ = new UpdateDialog(timings_.updateCardIntroMs, content_);
    // Hidden until refreshContent shows it, so that showing and the intro happen together.
    updateDialog_->hide();
    column_->addWidget(updateDialog_);
    connect(updateDialog_, &UpdateDialog::downloadRequested, controller_, &StartupController::downloadAnnouncedUpdate);
    connect(updateDialog_, &UpdateDialog::installRequested, controller_, &StartupController::installUpdate);
    return updateDialog_;
}

void SplashScreen::refresh() {
    if (!controller_) return;
    version_->setText(controller_->versionLabel());
    if (controller_->startupReady() && pulse_->state() != QAbstractAnimation::Running) pulse_->start();
    // Showing one of the content's parts lays out the whole column, fonts and all: that waits until
    // the content itself is shown, after the first frame.
    if (contentShown_) refreshContent();
    update();
}

void SplashScreen::refreshContent() {
    const auto& info = controller_->updateInfo();
    if (info) {
        ensureUpdateDialog()->setState(*info, controller_->updateDownloading(), controller_->updateProgress(),
                                       controller_->installerPath());
        // The card's state is updated on each call, for instance as progress moves, but the intro
        // plays only when the card appears.
        if (!cardShown_) {
            cardShown_ = true;
            startingArea_->hide();
            failed_->hide();
            updateDialog_->show();
            updateDialog_->playIntro();
        }
    } else {
        // If the announcement is withdrawn, the card makes way for the spinner or the failure
        // text.
        if (cardShown_) {
            cardShown_ = false;
            updateDialog_->hide();
        }
        const bool failed = controller_->startupFailed();
        startingArea_->setVisible(!failed);
        failed_->setVisible(failed);
    }
}

void SplashScreen::showPendingError() {
    if (!controller_) return;
    const auto& text = controller_->errorText();
    if (!text) return;
    // Copied first, because `text` may refer to the value that clearErrorText empties. Should
    // clearing signal a change, the nested call finds no text and returns.
    const QString message = *text;
    controller_->clearErrorText();
    // An error can arrive before showContent has loaded the fonts.
    initSplashFonts();
    snackbar_->showMessage(message);
}

void SplashScreen::setVisibleCharacters(int n) {
    n = std::clamp(n, 0, static_cast<int>(kTitle.size()));
    // The animation ticks far more often than a letter is added; equal counts skip the
    // relabelling.
    if (n == visibleChars_) return;
    visibleChars_ = n;
    title_->setText(kTitle.left(n));
}

double SplashScreen::contentOpacity() const { return contentOpacity_->opacity(); }

double SplashScreen::backgroundScale() const { return controller_ && controller_->startupReady() ? pulseValue_ : 1.0; }

void SplashScreen::resizeEvent(QResizeEvent*) {
    // content_ is in no layout, so it follows the page by hand. The cover is not touched here: the
    // next paint asks for the new size.
    content_->setGeometry(rect());
    if (snackbar_->isVisible()) snackbar_->reposition();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!contentRequested_) {
        // Right after this frame, ahead of the picture below: the start-up sequence, then the content.
        contentRequested_ = true;
        // A zero timer runs once control is back in the event loop. The flag set above keeps
        // further paints from queueing a second start.
        QTimer::singleShot(0, this, [this] {
            // Started before showContent, so the content's first layout already reflects whatever
            // start has changed.
            controller_->start();
            showContent();
        });
    }
    if (!backdrop_.loaded() && !backdropRequested_) {
        // The picture is read and blurred on a worker, started once this frame
        // is out: the first frame waits for neither, nor shares the processor with them.
        backdropRequested_ = true;
        QTimer::singleShot(0, this, [this] {
            QPointer<SplashScreen> self(this);
            backdrop_.loadInBackground(size(), devicePixelRatioF(), this, [self] {
                if (self) self->update();
            });
        });
    }
    // coverFor is not asked before the picture is loaded, because its own load would read the file
    // inside this paint.
    const QPixmap cover = backdrop_.loaded() ? backdrop_.coverFor(size(), devicePixelRatioF()) : QPixmap();
    if (cover.isNull()) {
        // Without the picture the veiled page is one colour: one fill instead of a blend over the whole page.
        p.fillRect(rect(), veiledPageColour());
        return;
    }
    p.fillRect(rect(), theme::color(theme::kBackground));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = backgroundScale();
    const QPointF c = QRectF(rect()).center();
    p.save();
    // Scales about the page centre. On a page 1200 wide at 1.12 the left edge moves to 600 - 1.12
    // * 600 = -72, so the enlarged picture still covers the page on all sides.
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
    // The source rectangle is in the pixmap's own pixels and the target in page units: at ratio
    // 1.5, 1800x900 is drawn into 1200x600.
    p.drawPixmap(QRectF(rect()), cover, QRectF(QPointF(0, 0), QSizeF(cover.size())));
    p.restore();
    // Drawn after restore, so the veil covers the page exactly and does not pulse.
    p.fillRect(rect(), kVeil);
}
