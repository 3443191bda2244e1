/*
 * Covers the profile helpers, the profile API calls and the two controllers built on them, from
 * plain parsing up to complete load, save and upload runs. The API tests check both the request
 * that the service received and the result or exception the caller gets. The controller tests
 * start a load by constructing the controller, wait for its flags to drop, then read its fields
 * and the collected messages. Loading order is tested separately with hand-made promises, because
 * there the answers must arrive in a chosen order. Most failures are made by overriding a route,
 * and clearing the overrides brings the normal answers back for a retry.
 */
#include "AccountTestFixture.h"
#include "core/ApiException.h"
#include "features/account/profile/EditProfileController.h"
#include "features/account/profile/ProfileTabController.h"
#include "support/WaitsForAnswers.h"

#include <QFile>
#include <QTemporaryDir>

using namespace account;

using nlohmann::json;

namespace {

// Reading, updating and avatar upload share this path and differ in the "action" query value, so
// one override changes the answer to all three.
const std::string kEdit = kEditProfilePath.toStdString();

// Below 60 minutes the minutes are shown; from 60 on, whole hours with the rest dropped. So 119
// gives 1 hour and 1500 gives 25.
TEST(ProfileFormatsTest, WatchTime) {
    const struct {
        qint64 minutes;
        const char* shown;
    } cases[] = {{0, "0 دقیقه"}, {59, "59 دقیقه"}, {60, "1 ساعت"}, {119, "1 ساعت"}, {1500, "25 ساعت"}};
    for (const auto& c : cases) EXPECT_EQ(formatWatchTime(c.minutes), QString::fromUtf8(c.shown)) << c.minutes;
}

// The text after the last colon is kept and trimmed, and a text without a colon comes back
// unchanged. With "ApiException(-): Upload failed:  ..." both prefixes go, as well as the blanks
// around the remaining text.
TEST(ProfileFormatsTest, CleanErrorMessage) {
    EXPECT_EQ(cleanErrorMessage(QStringLiteral("ApiException(-): خطا در آپلود")), QStringLiteral("خطا در آپلود"));
    EXPECT_EQ(cleanErrorMessage(QStringLiteral("بدون دونقطه")), QStringLiteral("بدون دونقطه"));
    EXPECT_EQ(cleanErrorMessage(QStringLiteral("ApiException(-): Upload failed:  فرمت مجاز نیست ")),
              QStringLiteral("فرمت مجاز نیست"));
    // Uses the real what() text, so a change to the exception's format that breaks the cleaning
    // shows up here.
    EXPECT_EQ(cleanErrorMessage(QString::fromUtf8(ApiException(QStringLiteral("پیام")).what())),
              QStringLiteral("پیام"));
}

// Movies and series earn their badge at 50, ratings and comments at 100. The first round puts one
// of each pair just below its threshold and the other exactly on it.
TEST(ProfileFormatsTest, BadgesAtTheirThresholds) {
    UserStats s;
    s.moviesWatched = 49;
    s.seriesWatched = 50;
    s.ratingsCount = 99;
    s.commentsCount = 100;
    QList<bool> earned;
    for (const auto& b : profileBadges(s)) earned << b.earned;
    // The comparison also fixes the order of the badges: movies, series, ratings, comments.
    EXPECT_EQ(earned, (QList<bool>{false, true, false, true}));
    s.moviesWatched = 50;
    s.ratingsCount = 100;
    for (const auto& b : profileBadges(s)) EXPECT_TRUE(b.earned) << b.title.toStdString();
}

// A missing or null "data" is an empty list. A "data" that is an object, or an array holding a
// non-object, throws; the valid item before the 5 does not rescue the list.
TEST(ProfileDataListTest, ReadsItemByItem) {
    const std::function<int(const json&)> read = [](const json& o) { return o.value("n", 0); };
    EXPECT_EQ(parseProfileDataList(json{{"data", json::array({{{"n", 1}}, {{"n", 2}}})}}, read), (QList<int>{1, 2}));
    EXPECT_TRUE(parseProfileDataList(json{{"status", "success"}}, read).isEmpty());
    EXPECT_TRUE(parseProfileDataList(json{{"data", nullptr}}, read).isEmpty());
    EXPECT_THROW(parseProfileDataList(json{{"data", json::object()}}, read), ApiException);
    EXPECT_THROW(parseProfileDataList(json{{"data", json::array({{{"n", 1}}, 5})}}, read), ApiException);
}

TEST(ProfileDetailsTest, ReadsTextsWithDefaults) {
    const ProfileDetails empty = ProfileDetails::fromJson(json::object());
    EXPECT_EQ(empty.gender, "male");
    EXPECT_EQ(empty.firstName, "");
    // The phone arrives as a number and must become text with all its digits. 9121234567 is beyond
    // the 32-bit range, so reading it through a 32-bit integer would change it. The null avatar
    // address becomes an empty string.
    const ProfileDetails d = ProfileDetails::fromJson(
        json{{"first_name", "سارا"}, {"phone", 9121234567LL}, {"gender", "female"}, {"avatar_url", nullptr}});
    EXPECT_EQ(d.firstName, QStringLiteral("سارا"));
    EXPECT_EQ(d.phone, "9121234567");
    EXPECT_EQ(d.gender, "female");
    EXPECT_EQ(d.avatarUrl, "");
    EXPECT_THROW(ProfileDetails::fromJson(json::array()), ApiException);
}

class ProfileApiTest : public AccountServiceTest {
protected:
    // Makes a file of exactly the given size. The QFile destructor closes it on return, so the
    // bytes are on disk before the path is used. The temporary directory removes the files when
    // the fixture ends.
    QString writeFile(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ProfileApiTest, DetailsOfTheSignedInAccount) {
    loginWith(sample::kVipToken);
    const ProfileDetails d = await(profile->fetchProfileDetails());
    EXPECT_EQ(d.firstName, QStringLiteral("سارا"));
    EXPECT_EQ(d.email, "sara.m@example.com");
    EXPECT_EQ(d.gender, "female");
    // Taking the first request relies on signing in not having used this path.
    const auto req = service.requestsTo(kEdit).at(0);
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.queryValue("action"), "get");
    EXPECT_EQ(req.authorization, "Bearer tok-sara-vip");

    // All three come with HTTP status 200, so the failure rests on the body: an error status,
    // "data" that is not an object, and no body at all.
    for (const char* body : {R"({"status":"error"})", R"({"status":"success","data":[1]})", ""}) {
        service.overrideRoute(kEdit, RouteOverride{200, std::string(body)});
        EXPECT_TRUE(failureOf<ApiException>(profile->fetchProfileDetails()).has_value()) << body;
    }
    // An error without a message of its own gets a text naming the request path.
    service.overrideRoute(kEdit, RouteOverride{200, std::string(R"({"status":"error"})")});
    EXPECT_EQ(failureOf<ApiException>(profile->fetchProfileDetails())->message(),
              "Request to /api/v2/api_edit_profile.php failed");
}

TEST_F(ProfileApiTest, UpdateSendsEveryFieldInOrder) {
    loginWith(sample::kFreeToken);
    settle(profile->updateProfile(QStringLiteral("رضا"), QStringLiteral("کاظمی"), QStringLiteral("0935"),
                                  QStringLiteral("r@x.ir"), QString(), QStringLiteral("male")));
    // The copy is taken before the later read adds another request to the same path.
    const auto req = service.requestsTo(kEdit).at(0);
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.queryValue("action"), "update");
    EXPECT_EQ(req.form.at("first_name"), "رضا");
    EXPECT_EQ(req.form.at("password"), "");  // sent also when empty
    EXPECT_EQ(req.form.at("gender"), "male");
    // Together with the fields read by name, the count catches a field that was added or left out.
    EXPECT_EQ(req.form.size(), 6u);
    EXPECT_EQ(req.form.at("phone"), "0935");
    // Reading the details back shows that the service stored the new name, not merely that it
    // accepted the call.
    EXPECT_EQ(await(profile->fetchProfileDetails()).firstName, QStringLiteral("رضا"));

    // The server's own message is kept; without one, the client's fixed text.
    const std::pair<const char*, QString> refusals[] = {
        {R"({"status":"error","message":"شماره موبایل نامعتبر است"})", QStringLiteral("شماره موبایل نامعتبر است")},
        {R"({"status":"error"})", QStringLiteral("Profile update failed")},
        {"", QStringLiteral("Profile update failed")},
    };
    for (const auto& [body, message] : refusals) {
        service.overrideRoute(kEdit, RouteOverride{200, std::string(body)});
        // The arguments can be arbitrary here because the overridden answer does not depend on
        // them.
        const auto e = failureOf<ApiException>(profile->updateProfile("a", "b", "c", "d", "", "male"));
        ASSERT_TRUE(e.has_value()) << body;
        EXPECT_EQ(e->message(), message) << body;
    }
}

TEST_F(ProfileApiTest, AvatarUploadAndItsAnswers) {
    loginWith(sample::kVipToken);
    const QString path = writeFile(QStringLiteral("me.png"), 2048);
    const QString url = await(profile->uploadAvatarFile(PickedImage{path}));
    EXPECT_TRUE(url.endsWith("/media/avatars/u1024.png")) << url.toStdString();
    const auto req = service.requestsTo(kEdit).at(0);
    EXPECT_EQ(req.queryValue("action"), "upload_avatar");
    // The file name is sent without its directory.
    EXPECT_EQ(req.files.at("image"), "me.png");
    EXPECT_EQ(req.fileContents.at("image").size(), 2048u);
    // The picture is served back and the details name it.
    const ApiResponse served = await(client->get(url));
    EXPECT_EQ(served.rawBody.size(), 2048);
    EXPECT_EQ(await(profile->fetchProfileDetails()).avatarUrl, url);

    // An upload with this extension has to fail although the file exists and is small.
    const QString odd = writeFile(QStringLiteral("me.kvx"), 10);
    service.clearRequests();
    EXPECT_TRUE(failed(profile->uploadAvatarFile(PickedImage{odd})));

    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"", "خطا در هاست! پوشه avatars سطح دسترسی ندارد."},
        {R"({"status":"error"})", "خطا در آپلود"},
        {R"({"status":"error","message":"Upload failed: فرمت فایل مجاز نیست."})",
         "Upload failed: فرمت فایل مجاز نیست."},
    };
    // An empty body gets its own text about the avatar folder, and an error without a message gets
    // the general upload text. A server message passes through whole, prefix included; the
    // shortening to the part after the last colon is seen in the edit controller's test.
    for (const auto& c : cases) {
        service.overrideRoute(kEdit, RouteOverride{200, std::string(c.body)});
        const auto e = failureOf<ApiException>(profile->uploadAvatarFile(PickedImage{path}));
        ASSERT_TRUE(e.has_value()) << c.body;
        EXPECT_EQ(e->message(), QString::fromUtf8(c.message));
    }
    // A success that names no address is not an error: the result is an empty string.
    service.overrideRoute(kEdit, RouteOverride{200, std::string(R"({"status":"success"})")});
    EXPECT_EQ(await(profile->uploadAvatarFile(PickedImage{path})), "");
}

// ---- the profile tab's controller ----

class ProfileTabControllerTest : public AccountServiceTest {
protected:
    // The controller is returned while still loading, so tests can look at that state before they
    // wait.
    std::unique_ptr<ProfileTabController> make() {
        return std::make_unique<ProfileTabController>(
            ProfileTabController::Dependencies{[this] { return accounts->fetchCurrentUserProfile(); }});
    }
};

// An account type of "vip" does not imply remaining days: the third row is "vip" with 0.
TEST_F(ProfileTabControllerTest, AccountsOfEachKind) {
    struct Case {
        QString token;
        const char* type;
        qint64 days;
        qint64 movies;
    } cases[] = {{sample::kVipToken, "vip", 42, 57},
                 {sample::kFreeToken, "free", 0, 12},
                 {sample::kVipNoDaysToken, "vip", 0, 50},
                 {sample::kNoStatsToken, "free", 0, 0}};
    for (const auto& c : cases) {
        loginWith(c.token);
        auto tab = make();
        EXPECT_TRUE(tab->loading());
        ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }));
        EXPECT_FALSE(tab->error());
        EXPECT_EQ(tab->accountType(), c.type) << c.token.toStdString();
        EXPECT_EQ(tab->daysLeft(), c.days);
        // Statistics are present even in the row where the movie count is 0; they stay empty after
        // a failed load or without a session.
        ASSERT_TRUE(tab->stats().has_value());
        EXPECT_EQ(tab->stats()->moviesWatched, c.movies);
    }
}

TEST_F(ProfileTabControllerTest, AFailedLoadIsAnErrorWithRetry) {
    loginWith(sample::kVipToken);
    service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{500, std::string("{}")});
    auto tab = make();
    ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }));
    EXPECT_TRUE(tab->error());
    EXPECT_FALSE(tab->stats().has_value());
    EXPECT_TRUE(logMentions(QStringLiteral("Error fetching profile: ")));
    service.clearOverrides();
    // The retry raises loading and clears the old error before it returns, so both can be checked
    // without waiting.
    tab->loadProfile();
    EXPECT_TRUE(tab->loading());
    EXPECT_FALSE(tab->error());
    ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }));
    EXPECT_EQ(tab->accountType(), "vip");
    EXPECT_EQ(tab->daysLeft(), 42);
}

// Being signed out is not a failure: loading ends with the defaults and without an error.
TEST_F(ProfileTabControllerTest, WithoutASessionTheFreeDefaultsAndNoRequest) {
    auto tab = make();
    ASSERT_TRUE(waitUntil([&] { return !tab->loading(); }));
    EXPECT_FALSE(tab->error());
    EXPECT_EQ(tab->accountType(), "free");
    EXPECT_FALSE(tab->stats().has_value());
    EXPECT_TRUE(service.requests().empty());
}

// Each load gets its own promise, kept in call order, so the test decides which answer arrives
// first. The constructor's load is number 0 and the explicit loadProfile() is number 1.
TEST(ProfileTabControllerOrderTest, OnlyTheLatestLoadAppliesAndNothingAfterDisposal) {
    using Promise = QPromise<std::optional<UserProfile>>;
    std::vector<std::shared_ptr<Promise>> promises;
    auto fetch = [&] {
        auto p = std::make_shared<Promise>();
        // The promise is started before its future is handed out, so the controller sees a running
        // load and not one that has yet to begin.
        p->start();
        promises.push_back(p);
        return p->future();
    };
    auto answer = [&](size_t i, const char* type) {
        UserProfile profile;
        profile.accountType = QString::fromUtf8(type);
        promises[i]->addResult(std::optional<UserProfile>(profile));
        promises[i]->finish();
        // Delivering the posted events here means each answer has been handled before the next one
        // is given, without running an event loop.
        QCoreApplication::sendPostedEvents();  // the continuation of that answer
    };
    ProfileTabController tab({fetch});
    tab.loadProfile();
    // The newer load is answered first with "free". The older one then brings "vip" and must be
    // dropped, or a slow early answer would overwrite fresh data.
    answer(1, "free");
    answer(0, "vip");
    EXPECT_EQ(tab.accountType(), "free");
    EXPECT_FALSE(tab.loading());

    int changes = 0;
    QObject::connect(&tab, &ProfileTabController::changed, [&] { ++changes; });
    tab.loadProfile();
    // Reset after the call because starting a load may signal a change itself; from here on just
    // the effects of the late answer are counted.
    changes = 0;
    // The third load is still open at this point. Its answer must neither signal nor change the
    // account type.
    tab.dispose();
    answer(2, "vip");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tab.accountType(), "free");
}

// ---- edit profile ----

class EditProfileControllerTest : public AccountServiceTest {
protected:
    // The picker lambda reads picked at the time of the call, so a test sets picked just before
    // uploadAvatar(), and an empty value means that nothing was chosen. Messages are appended to
    // the fixture's list in the order they are shown.
    std::unique_ptr<EditProfileController> make() {
        EditProfileController::Dependencies deps;
        deps.profile = profile.get();
        deps.fetchAccount = [this] { return accounts->fetchCurrentUserProfile(); };
        return std::make_unique<EditProfileController>(
            deps, [this](const QString& m) { messages << m; }, [this] { return QtFuture::makeReadyFuture(picked); });
    }
    QString writeFile(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'p'));
        return path;
    }
    QStringList messages;
    std::optional<PickedImage> picked;
    QTemporaryDir dir;
};

TEST_F(EditProfileControllerTest, LoadSaveAndSaveFailure) {
    loginWith(sample::kVipToken);
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_FALSE(c->error());
    EXPECT_EQ(c->firstName(), QStringLiteral("سارا"));
    EXPECT_EQ(c->gender(), "female");
    ASSERT_TRUE(c->stats().has_value());
    EXPECT_EQ(c->stats()->ratingsCount, 120);

    c->chooseGender(QStringLiteral("male"));
    // The e-mail comes first here, whereas updateProfile() starts with the first name. The gender
    // is not an argument: it is the one stored by chooseGender().
    c->saveProfile("s@x.ir", QStringLiteral("سارا"), QStringLiteral("محمدی"), "", "0912");
    EXPECT_TRUE(c->isSaving());
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    // value(0) yields an empty string when the list is empty, so a missing message fails the check
    // instead of reading out of range.
    EXPECT_EQ(messages.value(0), QStringLiteral("اطلاعات با موفقیت بروزرسانی شد."));
    EXPECT_EQ(service.requestsTo(kEdit).back().form.at("gender"), "male");
    EXPECT_EQ(service.requestsTo(kEdit).back().form.at("email"), "s@x.ir");

    service.overrideRoute(kEdit, RouteOverride{200, std::string(R"({"status":"error","message":"ایمیل تکراری است"})")});
    c->saveProfile("s@x.ir", "a", "b", "", "c");
    ASSERT_TRUE(waitUntil([&] { return !c->isSaving(); }));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("ایمیل تکراری است"));
    EXPECT_TRUE(logMentions(QStringLiteral("Error saving user data: ")));
}

// Loading needs both the account and the profile details. Just the account request fails here, and
// the form still stays unfilled, because saving a half-loaded form could overwrite real data with
// blanks.
TEST_F(EditProfileControllerTest, AFailedLoadNeverSavesAnEmptyForm) {
    loginWith(sample::kVipToken);
    service.overrideRoute(kUserProfilePath.toStdString(), RouteOverride{500, std::string("{}")});
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_TRUE(c->error());
    EXPECT_EQ(c->firstName(), "");  // the details had arrived, but nothing is copied
    EXPECT_TRUE(logMentions(QStringLiteral("Error fetching user data: ")));
    service.clearRequests();
    // Saving after a failed load is stopped before any request. The list holds a single message
    // for the load and this attempt together.
    c->saveProfile("", "", "", "", "");
    EXPECT_FALSE(c->isSaving());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(service.requests().empty());

    service.clearOverrides();
    // A successful reload fills the form and clears the error.
    c->loadEditProfile();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_FALSE(c->error());
    EXPECT_EQ(c->firstName(), QStringLiteral("سارا"));
}

TEST_F(EditProfileControllerTest, WithoutASessionNothingIsSent) {
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    EXPECT_FALSE(c->error());
    c->saveProfile("a", "b", "c", "d", "e");
    picked = PickedImage{writeFile(QStringLiteral("a.png"), 10)};
    c->uploadAvatar();
    // Gives any request that was started time to be answered, so that the empty list below means
    // something.
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditProfileControllerTest, AvatarSizeLimitAndUpload) {
    loginWith(sample::kFreeToken);
    auto c = make();
    ASSERT_TRUE(waitUntil([&] { return !c->loading(); }));
    service.clearRequests();

    // Ends silently: the single message expected below belongs to the oversized file.
    c->uploadAvatar();  // nothing picked
    // One byte over the limit is refused before anything is sent.
    picked = PickedImage{writeFile(QStringLiteral("big.jpg"), kAvatarMaxBytes + 1)};
    c->uploadAvatar();
    ASSERT_TRUE(waitForAnswersHandled(client->networkAccessManager()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("حجم عکس نباید بیشتر از ۱ مگابایت باشد.")});
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(c->isUploading());

    // A file of exactly the limit is accepted, so the limit is inclusive.
    picked = PickedImage{writeFile(QStringLiteral("exact.jpg"), kAvatarMaxBytes)};
    c->uploadAvatar();
    EXPECT_TRUE(c->isUploading());
    ASSERT_TRUE(waitUntil([&] { return !c->isUploading(); }));
    EXPECT_EQ(messages.last(), QStringLiteral("عکس پروفایل تغییر کرد."));
    EXPECT_TRUE(c->avatarUrl().endsWith("/media/avatars/u1025.jpg"));
    EXPECT_EQ(service.requestsTo(kEdit).at(0).fileContents.at("image").size(), size_t(kAvatarMaxBytes));

    // A refusal whose message holds a colon shows its part after the last one.
    picked = PickedImage{writeFile(QStringLiteral("doc.gif"), 10)};
    c->uploadAvatar();
    // The message count is awaited along with the flag. This refusal brings the third message,
    // after the size warning and the first success.
    ASSERT_TRUE(waitUntil([&] { return !c->isUploading() && messages.size() == 3; }));
    EXPECT_EQ(messages.last(), QStringLiteral("فرمت فایل مجاز نیست."));
    // A success without `url` gives back the default picture.
    service.overrideRoute(kEdit, RouteOverride{200, std::string(R"({"status":"success"})")});
    picked = PickedImage{writeFile(QStringLiteral("b.png"), 10)};
    c->uploadAvatar();
    ASSERT_TRUE(waitUntil([&] { return !c->isUploading() && messages.size() == 4; }));
    // The address of the earlier upload must not remain, so the empty result replaces it.
    EXPECT_EQ(c->avatarUrl(), "");
    EXPECT_EQ(messages.last(), QStringLiteral("عکس پروفایل تغییر کرد."));
}

}  // namespace
