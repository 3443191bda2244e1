/*
 * Shows the login as a stack of four pages, one for each AuthStep, over a faint decorated
 * background. Buttons and fields only call the LoginController; its changed() signal leads to
 * refresh, which copies the whole state back into the widgets. The pages must be built before a
 * controller is attached, because attaching fills the id field and refreshes them. A controller
 * made here also gets callbacks that show snackbars and close the page. Returning to the
 * application starts an extra fast-login check, so the user need not wait for the next tick.
 */
#include "features/account/login/LoginScreen.h"

#include "core/ClientSettings.h"
#include "features/account/login/LoginController.h"
#include "ui/components/AccountViews.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/components/TapBox.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QValidator>
#include <QVBoxLayout>
#include <utility>

namespace account {

namespace {
const QColor kErrorRed(theme::color(theme::kDangerDark));
const QColor kSuccessGreen(theme::color(theme::kSuccessDark));
// The run-only login's notice is a long sentence read on the page the user lands on.
constexpr int kRunOnlyNoticeMs = 9000;
const QColor kMuted(theme::color(theme::kOnSurfaceMuted));

// A line edit whose hint stays while it has the focus: Qt hides the hint of a
// centred, focused field, so an empty code field would show nothing at all.
class HintedLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class draws the field first, then the hint goes on top. It is added only for a
    // focused, empty, horizontally centred field; in the other cases Qt's own drawing is enough
    // and a second hint would overlap it.
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (!hasFocus() || !text().isEmpty() || placeholderText().isEmpty() || !(alignment() & Qt::AlignHCenter))
            return;
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect(), Qt::AlignCenter, placeholderText());
    }
};

// Shared look of the id and code fields. The code field replaces the font afterwards with a
// larger, spaced one.
QLineEdit* loginField(const QString& hint, QWidget* parent) {
    auto* field = new HintedLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setFont(uiFont(16, 500));
    field->setMinimumHeight(54);
    field->setStyleSheet(theme::styleSheet(
        u"QLineEdit{color:@onSurface;background:@surface;border:1px solid @onSurface/30;border-radius:14px;"
        "padding:0 14px;}QLineEdit:focus{border-color:@accent;}"));
    return field;
}

// Returns the label so that the call can be nested inside addWidget.
QLabel* centred(QLabel* label) {
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// Hands the page's layout back through the second argument, which must not be null. Margins are
// zero because the scroll content around the stack already has them.
QWidget* stepPage(QWidget* parent, QVBoxLayout** layout) {
    auto* page = new QWidget(parent);
    *layout = new QVBoxLayout(page);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return page;
}
}  // namespace

// ---- AuthBackground ----

AuthBackground::AuthBackground(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// The fill comes before the opacity is lowered, so the background stays solid and only the shapes
// are faint.
void AuthBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kBackground));
    p.setOpacity(0.07);
    // Fixed places: a wave along the bottom, a shape in the top-right corner and one at the left.
    struct Shape {
        const char* asset;
        QRectF rect;
    };
    // The shapes follow the size of the widget. At 400 by 800 the corner shape spans x from 140 to
    // 440, so 40 pixels are cut off at the right, and the wave fills y from 500 to 800.
    const double w = width(), h = height();
    const Shape shapes[] = {
        {"assets/images/tarhauth3.svg", QRectF(w - 260, -40, 300, 300)},
        {"assets/images/tarhauth4.svg", QRectF(0, h - 300, w, 300)},
        {"assets/images/tarhauth5.svg", QRectF(-80, h * 0.25, 260, 260)},
    };
    for (const auto& s : shapes) {
        // Loaded on each paint; an asset that cannot be read is skipped and the rest are still
        // drawn.
        QSvgRenderer r(QStringLiteral(":/") + QString::fromLatin1(s.asset));
        if (r.isValid()) r.render(&p, s.rect);
    }
}

// ---- LoginScreen ----

namespace {
// Keeps the digits of what is typed or pasted (Persian and Arabic-Indic digits
// too) and cuts them to 5: a pasted " 12345" or "12 345" gives "12345".
class CodeDigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text instead of refusing it, which is why the result is Acceptable even for an
    // empty or partial code: a refusal would make the field reject a whole paste over one space.
    // Digits keep their script here; verifyLoginCode turns them into ASCII.
    State validate(QString& input, int& pos) const override {
        QString digits;
        int digitsBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            const bool digit = (c >= u'0' && c <= u'9') || (c >= QChar(0x06F0) && c <= QChar(0x06F9)) ||
                (c >= QChar(0x0660) && c <= QChar(0x0669));
            // Digits past the fifth are dropped from the end, so "123456" becomes "12345".
            if (!digit || digits.size() == 5) continue;
            digits.append(c);
            if (i < pos) ++digitsBeforeCursor;
        }
        input = digits;
        // The cursor moves left by the number of dropped characters before it: in "12 345" with
        // the cursor at 3, just after the space, it lands at 2.
        pos = digitsBeforeCursor;
        return Acceptable;
    }
};
}  // namespace

// Makes its own controller from these dependencies and wires its callbacks to this screen.
LoginScreen::LoginScreen(LoginController::Dependencies deps, QWidget* parent)
    : LoginScreen(nullptr, std::move(deps), parent) {}

// Takes over a controller made elsewhere. It becomes a child of the screen but keeps the callbacks
// it was built with, so the snackbars and closing wired below do not apply to it.
LoginScreen::LoginScreen(LoginController* controller, QWidget* parent)
    : LoginScreen(controller, LoginController::Dependencies{}, parent) {}

LoginScreen::LoginScreen(LoginController* controller, LoginController::Dependencies deps, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("login-screen"));
    fillWithPageBackground(this);
    // Created first so that it lies beneath the scroll area and the back button, which are later
    // siblings.
    background_ = new AuthBackground(this);

    scroll_ = makePageScrollArea(this);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    column_ = new QWidget(content);
    auto* colLayout = new QVBoxLayout(column_);
    colLayout->setContentsMargins(0, 0, 0, 0);
    colLayout->addStretch(1);
    steps_ = new QStackedWidget(column_);
    colLayout->addWidget(steps_);
    colLayout->addStretch(1);
    // Equal stretches on both sides keep the column in the middle; its width is set in
    // resizeEvent.
    centre->addStretch(1);
    centre->addWidget(column_);
    centre->addStretch(1);
    // The scroll area covers the whole screen, so its content has to let the background show
    // through.
    setSeeThroughContent(scroll_, content);
    scroll_->setWidgetResizable(true);

    // A child of the screen, not of the scrolled content, so it stays in place while the page
    // scrolls.
    back_ = new TapBox([this] { onBack(); }, this);
    back_->setObjectName(QStringLiteral("login-back"));
    back_->setFixedSize(46, 46);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setStyleSheet(theme::styleSheet(u"#login-back{background:@onSurface/20;border-radius:23px;}"));
    auto* backIcon =
        accountIcon(QStringLiteral("assets/icons/arrow_forward.svg"), 24, theme::color(theme::kOnSurface), back_);
    // Centres the icon by hand: (46 - 24) / 2 = 11.
    backIcon->move(11, 11);
    // Lets a plain widget subclass paint the background its style sheet sets.
    back_->setAttribute(Qt::WA_StyledBackground);

    // Has to come before attachController, which uses the fields and buttons created here.
    buildSteps();

    // 1. The lifecycle observer, 2. the controller, 3. the restore, 4. the id field.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &LoginScreen::onLoginLifecycleChange);
    if (!controller) {
        // The callbacks run from answers that may arrive late, so each one checks that the screen
        // still exists.
        QPointer<LoginScreen> self(this);
        LoginController::Callbacks cb;
        cb.onSuccess = [self] {
            if (self) self->closeLoginIfMounted();
        };
        // Only kept for now: the controller calls onSuccess right after this, and
        // closeLoginIfMounted shows the text on the page that remains.
        cb.onRunOnlyLogin = [self](const QString& notice) {
            if (self) self->landingNotice_ = notice;
        };
        cb.onCodeSent = [self] {
            if (self)
                showSnack(self, QStringLiteral("کد تایید با موفقیت به تلگرام شما ارسال شد."),
                          SnackOptions{kSuccessGreen, theme::color(theme::kOnSurface), true, 4000});
        };
        cb.onError = [self](const QString& text) {
            if (self) self->showLoginError(text);
        };
        controller = new LoginController(std::move(deps), cb);
    }
    attachController(controller);
}

// Silences the controller before the base destructor deletes it with the other children, so no
// timer or callback reaches a half-destroyed screen.
LoginScreen::~LoginScreen() {
    if (controller_) controller_->dispose();
}

// Makes the screen the owner of the controller and brings the two into step.
void LoginScreen::attachController(LoginController* controller) {
    controller_ = controller;
    controller_->setParent(this);
    // Connected before the restore, so that the change a restored code announces already reaches
    // refresh.
    connect(controller_, &LoginController::changed, this, &LoginScreen::refresh);
    controller_->restorePendingCode();
    // A restored id fills the field only when it is empty, so text already there is not
    // overwritten.
    if (!controller_->telegramId().isEmpty() && telegramIdField_->text().isEmpty())
        telegramIdField_->setText(controller_->telegramId());
    // Needed as well as the signal: with nothing to restore, the controller does not notify.
    refresh();
}

// The pages are added in the order of the AuthStep values, because refresh uses the step as the
// page index. A new step must keep both orders equal.
void LoginScreen::buildSteps() {
    steps_->addWidget(buildInitialStep());
    steps_->addWidget(buildPollingStep());
    steps_->addWidget(buildUsernameStep());
    steps_->addWidget(buildCodeStep());
    // Each step keeps its own height: the stack follows the shown step (the
    // others are ignored), and a step's spare room lies below its content.
    for (int i = 0; i < steps_->count(); ++i)
        if (auto* l = qobject_cast<QVBoxLayout*>(steps_->widget(i)->layout())) l->addStretch(1);
    connect(steps_, &QStackedWidget::currentChanged, this, [this](int shown) {
        // A stacked widget sizes itself for its largest page. Marking the hidden pages as Ignored
        // takes them out of that sum, so the short polling page is not given the height of the
        // code page.
        for (int i = 0; i < steps_->count(); ++i)
            steps_->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                             i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        steps_->updateGeometry();
    });
    // The first page became current while it was added, before the handler was connected, so the
    // sizes are set once by hand.
    Q_EMIT steps_->currentChanged(steps_->currentIndex());
}

QWidget* LoginScreen::buildInitialStep() {
    QVBoxLayout* l = nullptr;
    QWidget* page = stepPage(steps_, &l);
    auto* logo = new QLabel(page);
    logo->setFixedSize(130, 130);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/images/logologinreg.png")));
    l->addWidget(logo, 0, Qt::AlignHCenter);
    l->addSpacing(24);
    l->addWidget(
        centred(plainLabel(QStringLiteral("ورود سریع به کاورو"), 24, 700, theme::color(theme::kOnSurface), page)));
    l->addSpacing(10);
    l->addWidget(
        centred(plainLabel(QStringLiteral("روش ورود به حساب کاربری خود را انتخاب کنید:"), 15, 400, kMuted, page)));
    l->addSpacing(32);
    fastLogin_ = new AccountButton(QStringLiteral("ورود سریع با تلگرام"), AccountButton::Look::filled, page);
    fastLogin_->setObjectName(QStringLiteral("fast-login"));
    fastLogin_->setIcon(QStringLiteral("assets/icons/telegram.svg"));
    fastLogin_->setFixedHeight(54);
    // controller_ is read at the moment of the click, so the pages can be built while no
    // controller is attached yet.
    connect(fastLogin_, &QPushButton::clicked, this, [this] { controller_->startFastLogin(); });
    l->addWidget(fastLogin_);
    l->addSpacing(20);
    auto* divider = new QWidget(page);
    auto* dl = new QHBoxLayout(divider);
    dl->setContentsMargins(0, 0, 0, 0);
    // Makes a new line on each call; the two have equal stretch and share the width left by the
    // word between them.
    auto line = [divider] {
        auto* f = new QFrame(divider);
        f->setFixedHeight(1);
        f->setStyleSheet(theme::styleSheet(u"background:@onSurface/38;"));
        return f;
    };
    dl->addWidget(line(), 1);
    dl->addSpacing(12);
    dl->addWidget(plainLabel(QStringLiteral("یا"), 14, 500, kMuted, divider));
    dl->addSpacing(12);
    dl->addWidget(line(), 1);
    l->addWidget(divider);
    l->addSpacing(20);
    codeLogin_ = new AccountButton(QStringLiteral("ورود با ارسال کد به تلگرام"), AccountButton::Look::outlined, page);
    codeLogin_->setObjectName(QStringLiteral("code-login"));
    codeLogin_->setFixedHeight(54);
    connect(codeLogin_, &QPushButton::clicked, this, [this] { controller_->chooseCodeLogin(); });
    l->addWidget(codeLogin_);
    return page;
}

// Has no input of its own. The controller's timer does the waiting, and the page is left by
// cancelling, going back, a successful login or the end of the window.
QWidget* LoginScreen::buildPollingStep() {
    QVBoxLayout* l = nullptr;
    QWidget* page = stepPage(steps_, &l);
    auto* spinner = new PageLoadingIndicator(theme::color(theme::kAccent), page);
    spinner->setFixedSize(56, 56);
    l->addWidget(spinner, 0, Qt::AlignHCenter);
    l->addSpacing(28);
    l->addWidget(centred(plainLabel(QStringLiteral("در حال انتظار برای تایید در ربات تلگرام..."), 18, 700,
                                    theme::color(theme::kOnSurface), page)));
    l->addSpacing(12);
    l->addWidget(
        centred(plainLabel(QStringLiteral("لطفاً دکمه Start را در ربات تلگرام بزنید."), 15, 400, kMuted, page)));
    l->addSpacing(32);
    cancelFast_ = new AccountButton(QStringLiteral("انصراف و بازگشت"), AccountButton::Look::text, page);
    cancelFast_->setObjectName(QStringLiteral("cancel-fast-login"));
    cancelFast_->setFixedHeight(44);
    connect(cancelFast_, &QPushButton::clicked, this, [this] { controller_->cancelFastLogin(); });
    l->addWidget(cancelFast_, 0, Qt::AlignHCenter);
    return page;
}

QWidget* LoginScreen::buildUsernameStep() {
    QVBoxLayout* l = nullptr;
    QWidget* page = stepPage(steps_, &l);
    l->addWidget(centred(
        plainLabel(QStringLiteral("دریافت کد تایید در تلگرام"), 22, 700, theme::color(theme::kOnSurface), page)));
    l->addSpacing(14);
    usernameHint_ =
        centred(plainLabel(QStringLiteral("آیدی تلگرام خود را وارد کنید:\n(باید ربات @") +
                               ClientSettings::chatBotName() + QStringLiteral(" را از قبل استارت کرده باشید)"),
                           14, 400, kMuted, page));
    l->addWidget(usernameHint_);
    l->addSpacing(24);
    telegramIdField_ = loginField(QStringLiteral("@username یا آیدی عددی"), page);
    telegramIdField_->setObjectName(QStringLiteral("telegram-id-field"));
    // Ids are Latin text or numbers, so the field runs left to right inside the Persian page. This
    // also keeps AlignLeft on the left, as Qt mirrors it in a right-to-left widget.
    telegramIdField_->setLayoutDirection(Qt::LeftToRight);
    telegramIdField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    telegramIdField_->addAction(QIcon(tintedSvgPixmap(QStringLiteral("assets/icons/send.svg"), QSize(20, 20), kMuted)),
                                QLineEdit::TrailingPosition);
    // Goes through the button rather than the controller, so Enter does nothing while the button
    // is disabled. send_ is created further down, but is read only when the key is pressed.
    connect(telegramIdField_, &QLineEdit::returnPressed, this, [this] { send_->click(); });
    l->addWidget(telegramIdField_);
    l->addSpacing(20);
    send_ = new AccountButton(QStringLiteral("ارسال کد به تلگرام من"), AccountButton::Look::filled, page);
    send_->setObjectName(QStringLiteral("send-code"));
    send_->setFixedHeight(54);
    connect(send_, &QPushButton::clicked, this, [this] { controller_->requestLoginCode(telegramIdField_->text()); });
    l->addWidget(send_);
    return page;
}

QWidget* LoginScreen::buildCodeStep() {
    QVBoxLayout* l = nullptr;
    QWidget* page = stepPage(steps_, &l);
    l->addWidget(
        centred(plainLabel(QStringLiteral("کد تایید را وارد کنید"), 22, 700, theme::color(theme::kOnSurface), page)));
    l->addSpacing(14);
    // Left empty here because the text names the id, which refresh fills in.
    codeHint_ = centred(plainLabel(QString(), 14, 400, kMuted, page));
    l->addWidget(codeHint_);
    l->addSpacing(24);
    codeField_ = loginField(QStringLiteral("• • • • •"), page);
    codeField_->setObjectName(QStringLiteral("code-field"));
    codeField_->setAlignment(Qt::AlignCenter);
    codeField_->setLayoutDirection(Qt::LeftToRight);
    QFont spaced = uiFont(24, 700);
    // Spreads the digits by 10 extra pixels. The hint uses the field's font, so its dots are
    // spaced the same way.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    codeField_->setFont(spaced);
    // Only a hint for on-screen keyboards; the validator below is what keeps other characters out.
    codeField_->setInputMethodHints(Qt::ImhDigitsOnly);
    // The field is given as parent because setValidator does not take ownership.
    codeField_->setValidator(new CodeDigitsValidator(codeField_));
    connect(codeField_, &QLineEdit::returnPressed, this, [this] { verify_->click(); });
    l->addWidget(codeField_);
    l->addSpacing(20);
    verify_ = new AccountButton(QStringLiteral("تایید و ورود"), AccountButton::Look::filled, page);
    verify_->setObjectName(QStringLiteral("verify-code"));
    verify_->setFixedHeight(54);
    connect(verify_, &QPushButton::clicked, this, [this] { controller_->verifyLoginCode(codeField_->text()); });
    l->addWidget(verify_);
    l->addSpacing(18);

    // The countdown and the resend button take turns: refresh shows the row while a code is
    // pending and the button afterwards.
    countdownRow_ = new QWidget(page);
    countdownRow_->setObjectName(QStringLiteral("code-countdown"));
    auto* cl = new QHBoxLayout(countdownRow_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addStretch(1);
    cl->addWidget(accountIcon(QStringLiteral("assets/icons/timer.svg"), 18, kMuted, countdownRow_));
    cl->addSpacing(6);
    countdownText_ = plainLabel(QString(), 14, 500, kMuted, countdownRow_);
    cl->addWidget(countdownText_);
    cl->addStretch(1);
    l->addWidget(countdownRow_);
    resend_ = new AccountButton(QStringLiteral("ارسال مجدد کد"), AccountButton::Look::text, page);
    resend_->setObjectName(QStringLiteral("resend-code"));
    resend_->setFixedHeight(40);
    connect(resend_, &QPushButton::clicked, this, [this] {
        // The id the controller holds comes first, since the last code was sent to it; the typed
        // text is used only when there is none. By the time the button shows, the code has run
        // out, so requestLoginCode sends a new one instead of pointing to the old one.
        const QString id = controller_->telegramId().isEmpty() ? telegramIdField_->text() : controller_->telegramId();
        controller_->requestLoginCode(id);
    });
    l->addWidget(resend_, 0, Qt::AlignHCenter);
    editId_ = new AccountButton(QStringLiteral("ویرایش آیدی تلگرام"), AccountButton::Look::text, page);
    editId_->setObjectName(QStringLiteral("edit-telegram-id"));
    editId_->setFixedHeight(40);
    // Leaves the pending code in force: entering the same id again leads back to this page without
    // a new message.
    connect(editId_, &QPushButton::clicked, this, [this] { controller_->goBackOneStep(); });
    l->addWidget(editId_, 0, Qt::AlignHCenter);
    return page;
}

// The one place where controller state reaches the widgets. It runs on every change, including
// each countdown tick, so it must not touch what the user has typed.
void LoginScreen::refresh() {
    const LoginController& c = *controller_;
    // Relies on the page order set in buildSteps: enterCode, for example, is 3 and selects the
    // fourth page.
    KeyboardFocus::showStackPage(steps_, int(c.step()));
    // busy_ does not say which operation is running, so the step decides which button shows it.
    // During a fast login it is set too, and neither button reacts.
    send_->setBusy(c.busy() && c.step() == AuthStep::enterUsername);
    verify_->setBusy(c.busy() && c.step() == AuthStep::enterCode);
    codeHint_->setText(QStringLiteral("کد ۵ رقمی ارسال شده به تلگرام ") + c.telegramId() +
                       QStringLiteral(" را وارد کنید:"));
    const bool pending = c.hasPendingCode();
    countdownRow_->setVisible(pending);
    countdownText_->setText(QStringLiteral("اعتبار کد و امکان ارسال مجدد: ") + c.formatCodeRemaining());
    resend_->setVisible(!pending);
    resend_->setEnabled(!c.busy());
    Navigator* nav = Navigator::of(this);
    // On the first step, going back means leaving the page, so the button shows there only if the
    // navigator has something to return to.
    back_->setVisible((nav && nav->canPop()) || c.step() != AuthStep::initial);
    back_->raise();
}

// Closes the page from the first step; from any other it stays and undoes one step.
void LoginScreen::onBack() {
    if (controller_->step() == AuthStep::initial) {
        closeLoginIfMounted();
        return;
    }
    controller_->goBackOneStep();
}

void LoginScreen::closeLoginIfMounted() {
    // The notice is taken out of the member, so a second call cannot show it again. It and the
    // navigator are fetched before the pop, after which this page may no longer be part of the
    // navigator.
    const QString notice = std::exchange(landingNotice_, QString());
    Navigator* nav = Navigator::of(this);
    // Only this page's own route: a second success never pops the shell below.
    if (nav && nav->canPop() && nav->topRoute() && nav->topRoute() == nav->routeOf(this)) nav->pop();
    // Said after the pop, which clears this page's snackbars: the notice
    // belongs to the page the user lands on.
    if (!notice.isEmpty())
        showSnack(nav ? static_cast<QWidget*>(nav) : this, notice,
                  SnackOptions{kErrorRed, theme::color(theme::kOnSurface), true, kRunOnlyNoticeMs});
}

void LoginScreen::showLoginError(const QString& text) {
    showSnack(this, text, SnackOptions{kErrorRed, theme::color(theme::kOnSurface), true, 4000});
}

void LoginScreen::onLoginLifecycleChange(Qt::ApplicationState state) {
    // Losing focus or being suspended needs no answer; only coming back does, as the user may just
    // have pressed Start in the bot.
    if (state != Qt::ApplicationActive) return;
    // A return while a check is under way is answered by that check: it alone ends the flag.
    if (controller_->fastLoginCheckRunning()) return;
    // Marks a resume check only while the screen is waiting for the bot; on other steps the call
    // below normally has no code to ask about.
    if (controller_->step() == AuthStep::fastLoginPolling && !resumeCheckRunning_) resumeCheckRunning_ = true;
    QPointer<LoginScreen> self(this);
    // Returns a finished future when there is no fast-login code, so in that case the handler
    // merely clears the flag.
    controller_->checkFastLoginOnResume().then(this, [self] {
        if (self) self->resumeCheckRunning_ = false;
    });
}

void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();  // the navigator it sits on is known once it is shown
}

// The background, scroll area and back button are in no layout, so their places are set here on
// each resize.
void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_->setGeometry(rect());
    scroll_->setGeometry(rect());
    const int maxWidth = isMobile(this) ? 500 : 420;
    // The 48 is the 24-pixel margin on both sides: a width of 400 gives a column of 352, while a
    // wide window stops at the maximum. A width below 48 gives 0 rather than a negative number.
    column_->setFixedWidth(qMin(maxWidth, qMax(0, width() - 48)));
    back_->move(20, 20);
    back_->raise();
}

}  // namespace account
