#include "app/InitServices.h"
#include "core/Preferences.h"
#include "features/account/common/AccountNavigation.h"
#include "features/account/login/LoginController.h"
#include "features/account/login/LoginScreen.h"
#include "features/account/profile/EditProfileController.h"
#include "features/account/profile/EditProfileScreen.h"
#include "features/account/profile/ProfileCards.h"
#include "features/account/profile/ProfileTab.h"
#include "features/account/profile/ProfileTabController.h"
#include "PageWindowFixture.h"
#include "support/WaitsForAnswers.h"
#include "support/WaitsForLayout.h"
#include "support/WaitsForPosted.h"
#include "ui/components/AccountViews.h"
#include "ui/components/NetworkImageLoader.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"

#include <QDateTime>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

using namespace account;

namespace {

// Types `text` into `w` one character at a time (any script, unlike QTest::keyClicks).
void typeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// The account pages in their window; the routes they open are recorded.
class AccountScreenTest : public PageWindowTest {
protected:
    void SetUp() override {
        PageWindowTest::SetUp();
        setAccountRouteOpenerForTests([this](const QString& route, std::optional<int> ms) {
            opened.append(route);
            durations.append(ms.value_or(-1));
        });
    }
    void TearDown() override {
        setAccountRouteOpenerForTests({});
        PageWindowTest::TearDown();
    }

    QStringList opened;
    QList<int> durations;
};

class LoginScreenTest : public AccountScreenTest {
protected:
    LoginScreen* open(int fastLoginPollMs = 50) {
        LoginController::Dependencies deps;
        deps.auth = auth.get();
        deps.launcher = &launcher;
        LoginTimings t;
        t.fastLoginPollMs = fastLoginPollMs;
        deps.timings = t;
        deps.newFastLoginCode = [] { return QStringLiteral("1234567890123"); };
        LoginController::Callbacks cb;
        auto* screenSlot = new QPointer<LoginScreen>;
        cb.onSuccess = [screenSlot] {
            if (*screenSlot) (*screenSlot)->closeLoginIfMounted();
        };
        cb.onCodeSent = [this] { ++codesSent; };
        cb.onError = [this, screenSlot](const QString& t) {
            errors << t;
            if (*screenSlot) (*screenSlot)->showLoginError(t);
        };
        auto* screen = new LoginScreen(new LoginController(deps, cb));
        *screenSlot = screen;
        screenRef.reset(screenSlot);
        push(screen);
        return screen;
    }
    FakeUrlLauncher launcher;
    std::unique_ptr<QPointer<LoginScreen>> screenRef;
    int codesSent = 0;
    QStringList errors;
};

TEST_F(LoginScreenTest, EachStepAndTheCodeLogin) {
    QPointer<LoginScreen> screen = open();
    EXPECT_EQ(screen->stepViews()->currentIndex(), 0);
    EXPECT_TRUE(screen->backButton()->isVisible());
    shoot("login_initial.png");

    QTest::mouseClick(screen->codeLoginButton(), Qt::LeftButton);
    EXPECT_EQ(screen->stepViews()->currentIndex(), 2);
    shoot("login_username.png");
    QTest::keyClicks(screen->telegramIdField(), " sara_m ");
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->sendButton()->isBusy());
    ASSERT_TRUE(waitUntil([&] { return codesSent == 1; }));
    EXPECT_EQ(screen->stepViews()->currentIndex(), 3);
    EXPECT_TRUE(screen->countdownRow()->isVisible());
    EXPECT_FALSE(screen->resendButton()->isVisible());

    // A pasted code keeps its digits, blanks and line breaks around or inside dropped.
    screen->codeField()->setFocus();
    for (const QString& pasted :
         {QStringLiteral(" 12345"), QStringLiteral("12 345"), QStringLiteral("12345\n"), QStringLiteral("۱۲۳ ۴۵۶")}) {
        screen->codeField()->clear();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(screen->codeField(), QKeySequence::Paste);
        EXPECT_EQ(screen->codeField()->text(),
                  pasted.startsWith(QChar(0x06F1)) ? QStringLiteral("۱۲۳۴۵") : QStringLiteral("12345"))
            << pasted.toStdString();
    }
    screen->codeField()->clear();
    // The field takes digits only, five at most, Persian ones included.
    typeText(screen->codeField(), QStringLiteral("۱2a3۴5678"));
    EXPECT_EQ(screen->codeField()->text(), QStringLiteral("۱23۴5"));
    shoot("login_code.png");
    QTest::mouseClick(screen->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
    EXPECT_EQ(sessionToken(), std::optional<QString>(sample::kVipToken));
    EXPECT_EQ(navigator->depth(), 1);  // only the login page closed
}

// Each step is as tall as its own content: the polling step's two texts stand
// 12 px apart, and the empty code field keeps its hint while it has the focus.
TEST_F(LoginScreenTest, StepsKeepTheirOwnHeightAndTheCodeHintStaysWithTheFocus) {
    service.overrideRoute(kLoginCheckPath.toStdString(), RouteOverride{200, std::string(R"({"status":"pending"})")});
    QPointer<LoginScreen> screen = open();
    QTest::mouseClick(screen->fastLoginButton(), Qt::LeftButton);
    ASSERT_EQ(screen->stepViews()->currentIndex(), 1);
    ASSERT_TRUE(waitForSettledWindow(&window));
    QLabel* waiting = nullptr;
    QLabel* hint = nullptr;
    for (QLabel* l : screen->stepViews()->widget(1)->findChildren<QLabel*>()) {
        if (l->text().startsWith(QStringLiteral("در حال انتظار"))) waiting = l;
        if (l->text().startsWith(QStringLiteral("لطفاً دکمه Start"))) hint = l;
    }
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->y() - (waiting->y() + waiting->height()), 12);
    shoot("login_polling.png");
    QTest::mouseClick(screen->cancelFastLoginButton(), Qt::LeftButton);

    QTest::mouseClick(screen->codeLoginButton(), Qt::LeftButton);
    QTest::keyClicks(screen->telegramIdField(), "sara_m");
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->stepViews()->currentIndex() == 3; }));
    screen->codeField()->setFocus();
    ASSERT_TRUE(waitForSettledWindow(&window));
    ASSERT_TRUE(screen->codeField()->hasFocus());
    const QImage field = screen->codeField()->grab().toImage();
    int hintInk = 0;
    for (int y = 0; y < field.height(); ++y)
        for (int x = field.width() / 4; x < field.width() * 3 / 4; ++x)
            if (qGray(field.pixel(x, y)) > 80) ++hintInk;
    EXPECT_GT(hintInk, 20) << "the hint is gone while the field has the focus";
}

TEST_F(LoginScreenTest, FastLoginWaitsAndCancels) {
    service.overrideRoute(kLoginCheckPath.toStdString(), RouteOverride{200, std::string(R"({"status":"pending"})")});
    // No scheduled check in this test: the one it sees is the return's, whatever the machine's speed.
    LoginScreen* screen = open(24 * 3600 * 1000);
    QTest::mouseClick(screen->fastLoginButton(), Qt::LeftButton);
    EXPECT_EQ(screen->stepViews()->currentIndex(), 1);
    ASSERT_EQ(launcher.opened.size(), 1);
    shoot("login_fast_waiting.png");
    // A return to the client asks at once, once.
    screen->onLoginLifecycleChange(Qt::ApplicationActive);
    EXPECT_TRUE(screen->resumeCheckRunning());
    ASSERT_TRUE(waitUntil([&] { return !screen->resumeCheckRunning(); }));
    QTest::mouseClick(screen->cancelFastLoginButton(), Qt::LeftButton);
    EXPECT_EQ(screen->stepViews()->currentIndex(), 0);
    EXPECT_FALSE(screen->controller()->isPolling());
}

TEST_F(LoginScreenTest, RestoredCodeFillsTheIdAndErrorsShowAsSnackbars) {
    Preferences::instance().setInt(kAuthCodeExpiresAtKey, QDateTime::currentMSecsSinceEpoch() + 100000);
    Preferences::instance().setString(kAuthCodeUsernameKey, "reza_k");
    LoginScreen* screen = open();
    EXPECT_EQ(screen->stepViews()->currentIndex(), 0);
    EXPECT_EQ(screen->telegramIdField()->text(), "reza_k");
    QTest::mouseClick(screen->codeLoginButton(), Qt::LeftButton);
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    EXPECT_EQ(screen->stepViews()->currentIndex(), 3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(SnackbarHost::of(&window)->currentText(), errors[0]);
    // Back from the code to the id, and from the id to the start.
    QTest::mouseClick(screen->editIdButton(), Qt::LeftButton);
    EXPECT_EQ(screen->stepViews()->currentIndex(), 2);
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    EXPECT_EQ(screen->stepViews()->currentIndex(), 0);
}

// ---- profile tab ----

class ProfileTabScreenTest : public AccountScreenTest {
protected:
    // The tab's watchlist rail and support card are the registered ones, over the app's services.
    void SetUp() override {
        AccountScreenTest::SetUp();
        initServices();
    }
    ProfileTab* open() {
        auto* controller = new ProfileTabController(
            ProfileTabController::Dependencies{[this] { return accounts->fetchCurrentUserProfile(); }});
        ProfileTab* tab = createTrackedScreen<ProfileTab>(controller);
        push(tab);
        return tab;
    }
};

TEST_F(ProfileTabScreenTest, CardsOfAVipAFreeAccountAndAFailedLoad) {
    loginWith(sample::kVipToken);
    ProfileTab* tab = open();
    ASSERT_TRUE(waitUntil([&] { return tab->statusCard() != nullptr; }));
    EXPECT_EQ(tab->pageDescriptor().key, "profile");
    EXPECT_TRUE(tab->statusCard()->isSubscriber());
    EXPECT_EQ(tab->statusCard()->statusText()->text(), QStringLiteral("42 روز "));
    EXPECT_EQ(tab->statusCard()->plansButton()->text(), QStringLiteral("تمدید اشتراک"));
    ASSERT_NE(tab->statsCard(), nullptr);
    EXPECT_EQ(tab->statsCard()->values(), (QStringList{QStringLiteral("255 ساعت"), "214", "57", "9"}));
    shoot("profile_tab_vip.png");
    QTest::mouseClick(tab->statusCard()->plansButton(), Qt::LeftButton);
    QTest::mouseClick(tab->shortcuts()->tiles()[2], Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"subscription", "my_requests"}));
    EXPECT_EQ(durations, (QList<int>{-1, 150}));

    loginWith(sample::kFreeToken);
    ProfileTab* free = open();
    ASSERT_TRUE(waitUntil([&] { return free->statusCard() != nullptr; }));
    EXPECT_FALSE(free->statusCard()->isSubscriber());
    EXPECT_EQ(free->statusCard()->statusText()->text(), QStringLiteral("حساب کاربری عادی"));
    EXPECT_EQ(free->statusCard()->plansButton()->text(), QStringLiteral("خرید اشتراک"));
    shoot("profile_tab_free.png");

    loginWith(sample::kVipToken);
    service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{500, std::string("{}")});
    ProfileTab* failedTab = open();
    ASSERT_TRUE(waitUntil([&] { return failedTab->errorView()->isVisible(); }));
    EXPECT_EQ(failedTab->statusCard(), nullptr);  // never the free card for a paying user
    EXPECT_TRUE(failedTab->shortcuts()->isVisible());
    shoot("profile_tab_failed.png");
    service.clearOverrides();
    // A short window, so that the tab scrolls: the retry leaves it where it is.
    ASSERT_TRUE(resizeAndSettle(&window, QSize(1000, 420)));
    QScrollBar* bar = failedTab->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    failedTab->retryButton()->setFocus();
    QTest::mouseClick(failedTab->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return failedTab->statusCard() != nullptr; }));
    EXPECT_TRUE(failedTab->statusCard()->isSubscriber());
    EXPECT_FALSE(failedTab->errorView()->isVisible());
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_EQ(bar->value(), 0);
}

// ---- edit profile ----

class EditProfileScreenTest : public AccountScreenTest {
protected:
    EditProfileScreen* open(EditProfileController::ImagePicker picker = {}) {
        EditProfileController::Dependencies deps;
        deps.profile = profile.get();
        deps.fetchAccount = [this] { return accounts->fetchCurrentUserProfile(); };
        QPointer<QWidget> host(&window);
        auto* controller = new EditProfileController(
            deps,
            [host](const QString& m) {
                if (host) showSnack(host, m);
            },
            picker ? picker : [] { return QtFuture::makeReadyFuture(std::optional<PickedImage>()); });
        EditProfileScreen* screen = createTrackedScreen<EditProfileScreen>(controller);
        push(screen);
        return screen;
    }
    // A 64 x 64 picture file of one colour in `dir`.
    static QString picture(const QTemporaryDir& dir, const QString& name, QColor colour) {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path));
        return path;
    }
    // The colour at the middle of the avatar as it is drawn.
    static QRgb avatarCentre(EditProfileScreen* screen) {
        const QImage img = screen->avatar()->grab().toImage();
        return img.pixel(img.width() / 2, img.height() / 2);
    }
    static bool isRed(QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; }
    static bool isBlue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; }
};

TEST_F(EditProfileScreenTest, FillsOnceSavesAndShowsTheBadges) {
    loginWith(sample::kVipToken);
    window.resize(1000, 1900);
    // The answer held back, so that the loading state is there to be seen.
    auto load = service.holdRoute(kEditProfilePath.toStdString());
    EditProfileScreen* screen = open();
    EXPECT_EQ(screen->shownState(), 0);
    ASSERT_TRUE(waitUntil([&] { return load->held(); }, 10000));
    EXPECT_EQ(screen->shownState(), 0);
    load->release();
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == 2; }, 10000));
    EXPECT_EQ(screen->pageDescriptor().key, "edit_information");
    EXPECT_EQ(screen->firstNameField()->text(), QStringLiteral("سارا"));
    EXPECT_EQ(screen->emailField()->text(), "sara.m@example.com");
    EXPECT_EQ(screen->passwordField()->text(), "");
    ASSERT_NE(screen->badges(), nullptr);
    EXPECT_EQ(screen->badges()->earned(), (QList<bool>{true, false, true, false}));
    EXPECT_EQ(screen->avatar()->shownAsset(), "assets/images/profilewoman.png");
    shoot("edit_profile.png");
    // A Persian name starts at the field's right edge, not at its trailing (left) one.
    {
        const QImage field = screen->firstNameField()->grab().toImage();
        int left = field.width(), right = -1;
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                if (qGray(field.pixel(x, y)) > 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no text drawn";
        EXPECT_GT(left, field.width() / 2);
        EXPECT_GT(right, field.width() - 40);
    }

    // A later notification leaves typed text alone.
    screen->firstNameField()->setText(QStringLiteral("  سارا جان "));
    QTest::mouseClick(screen->genderChip("male"), Qt::LeftButton);
    EXPECT_EQ(screen->controller()->gender(), "male");
    EXPECT_EQ(screen->firstNameField()->text(), QStringLiteral("  سارا جان "));
    EXPECT_EQ(screen->avatar()->shownAsset(), "assets/images/profileman.png");
    auto save = service.holdRoute(kEditProfilePath.toStdString());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->saveButton()->isBusy());
    EXPECT_FALSE(screen->backButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return save->held(); }, 10000));
    EXPECT_TRUE(screen->saveButton()->isBusy());
    EXPECT_FALSE(screen->backButton()->isEnabled());
    save->release();
    ASSERT_TRUE(waitUntil([&] { return !screen->saveButton()->isBusy(); }, 10000));
    const auto req = service.requestsTo(kEditProfilePath.toStdString()).back();
    EXPECT_EQ(req.form.at("first_name"), "سارا جان");
    EXPECT_EQ(req.form.at("gender"), "male");
    EXPECT_EQ(SnackbarHost::of(&window)->currentText(), QStringLiteral("اطلاعات با موفقیت بروزرسانی شد."));
}

TEST_F(EditProfileScreenTest, AFailedLoadShowsRetryAndKeepsTheFormEmpty) {
    loginWith(sample::kVipToken);
    service.overrideRoute(kEditProfilePath.toStdString(), RouteOverride{500, std::string("{}")});
    EditProfileScreen* screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == 1; }));
    EXPECT_FALSE(screen->fieldsFilled());
    shoot("edit_profile_failed.png");
    service.clearOverrides();
    QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == 2; }));
    EXPECT_EQ(screen->lastNameField()->text(), QStringLiteral("محمدی"));
}

// The service answers the same address for every upload: the new picture is
// shown all the same, and the kept one for that address is dropped.
TEST_F(EditProfileScreenTest, ANewAvatarIsShownAtTheSameAddress) {
    loginWith(sample::kVipToken);
    QTemporaryDir dir;
    const QString red = picture(dir, QStringLiteral("red.png"), QColor(220, 20, 20));
    const QString blue = picture(dir, QStringLiteral("blue.png"), QColor(20, 40, 220));
    QString next = red;
    EditProfileScreen* screen =
        open([&next] { return QtFuture::makeReadyFuture(std::optional<PickedImage>(PickedImage{next})); });
    ASSERT_TRUE(waitUntil([&] { return screen->fieldsFilled(); }));
    QTest::mouseClick(screen->changePictureRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return isRed(avatarCentre(screen)); }));
    const QString address = screen->controller()->avatarUrl();
    ASSERT_FALSE(address.isEmpty());
    next = blue;
    QTest::mouseClick(screen->changePictureRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->controller()->isUploading(); }));
    EXPECT_EQ(screen->controller()->avatarUrl(), address);  // the same address again
    ASSERT_TRUE(waitUntil([&] { return isBlue(avatarCentre(screen)); }));
}

// An avatar changed on another device keeps its address: the next load of the
// profile shows the new picture, not the one kept for that address.
TEST_F(EditProfileScreenTest, AnAvatarChangedElsewhereShowsAtTheNextProfileLoad) {
    loginWith(sample::kVipToken);
    QTemporaryDir dir;
    const QString red = picture(dir, QStringLiteral("red.png"), QColor(220, 20, 20));
    const QString blue = picture(dir, QStringLiteral("blue.png"), QColor(20, 40, 220));
    QPointer<EditProfileScreen> first =
        open([&red] { return QtFuture::makeReadyFuture(std::optional<PickedImage>(PickedImage{red})); });
    ASSERT_TRUE(waitUntil([&] { return first->fieldsFilled(); }));
    QTest::mouseClick(first->changePictureRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return isRed(avatarCentre(first)); }));
    navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    // Another device uploads a new picture; the service keeps the address.
    (void)waitForFuture(profile->uploadAvatarFile(PickedImage{blue}));
    EditProfileScreen* second = open();
    ASSERT_TRUE(waitUntil([&] { return second->fieldsFilled(); }));
    ASSERT_TRUE(waitUntil([&] { return isBlue(avatarCentre(second)); }));
}

// An unchanged avatar is asked about with the tag it was sent with at the next
// load of the profile, and the service's "not modified" costs no picture.
TEST_F(EditProfileScreenTest, AnUnchangedAvatarIsAskedAboutAndNotSentAgain) {
    loginWith(sample::kVipToken);
    QTemporaryDir dir;
    const QString red = picture(dir, QStringLiteral("red.png"), QColor(220, 20, 20));
    QPointer<EditProfileScreen> first =
        open([&red] { return QtFuture::makeReadyFuture(std::optional<PickedImage>(PickedImage{red})); });
    ASSERT_TRUE(waitUntil([&] { return first->fieldsFilled(); }));
    QTest::mouseClick(first->changePictureRow(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return isRed(avatarCentre(first)); }));
    // The first page's picture work is over (a load it started before the upload ended too), and the
    // picture is kept with the tag it was sent with.
    const QString address = first->controller()->avatarUrl();
    NetworkImageLoader& pictures = NetworkImageLoader::shared();
    ASSERT_TRUE(waitForAnswersHandled(pictures.findChild<QNetworkAccessManager*>()));
    ASSERT_TRUE(waitUntil([&] {
        const auto kept = pictures.diskCache().lookup(address);
        return kept && !kept->etag.isEmpty();
    }));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    const std::string path = QUrl(address).path().toStdString();
    const size_t asked = service.requestsTo(path).size();
    navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    // Out of memory, so the picture shown next can only come from the kept file the service let stand.
    NetworkImageLoader::shared().clearMemoryCache();
    const qint64 bytesBefore = NetworkImageLoader::shared().networkBytesRead();
    EditProfileScreen* second = open();
    ASSERT_TRUE(waitUntil([&] { return second->fieldsFilled(); }));
    ASSERT_TRUE(waitUntil([&] { return isRed(avatarCentre(second)); }));
    const auto requests = service.requestsTo(path);
    ASSERT_EQ(requests.size(), asked + 1);
    const auto tag = requests.back().headers.find("If-None-Match");
    ASSERT_NE(tag, requests.back().headers.end());
    EXPECT_FALSE(tag->second.empty());
    EXPECT_EQ(NetworkImageLoader::shared().networkBytesRead(), bytesBefore);
}

}  // namespace
