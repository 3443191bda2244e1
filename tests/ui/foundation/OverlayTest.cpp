/*
 * Drives bottom sheets, dialogs, plain overlay entries and snackbars inside a real window.
 * OverlayFixture builds a window whose root Navigator holds one page; a test opens an overlay over
 * it, fetches the OverlayEntry on top of the window's OverlayLayer, and acts on it with the mouse
 * or keys. The answer comes back through a future, where an invalid QVariant means the overlay was
 * dismissed without a choice. Snackbars are followed through their SnackbarHost instead. Tests
 * wait for an overlay to be fully shown before they rely on its position, since it may still be
 * moving.
 */
#include "ui/navigation/NavTestSupport.h"

#include "support/SettledWindow.h"
#include "support/WaitsForPosted.h"
#include "support/WaitsForShownWindow.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"
#include "ui/foundation/Theme.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

namespace {
class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        NavigationTimings t;
        // In force before the navigator and its first route are made, and held by `fast` until
        // TearDown, so everything a test opens runs with the scaled playback.
        t.playbackScale = 0.02;
        fast = std::make_unique<ScopedNavigationTimings>(t);
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window is its parent and deletes it, so `root` must not be used once TearDown has
        // reset the window.
        root = new Navigator(NavigationService::rootNavigatorKey(), window.get());
        layout->addWidget(root);
        root->push(
            buildPageRoute(makeColourPage(QColor(0x15, 0x15, 0x15), QStringLiteral("page")), AnimationType::fade));
        window->show();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // window that never appeared.
        ASSERT_TRUE(waitForShownWindow(window.get()));
    }
    void TearDown() override {
        // Reset by hand and in this order: the window goes while the scaled timings still apply,
        // then the timings, and the pump then runs leftover events while `service` and `scoped`
        // still exist.
        window.reset();
        fast.reset();
        pumpEvents(1);
    }
    // Builds overlay content with one button, found by the object name "choice"; clicking it
    // closes the overlay around the content with `text` as the answer. The caller passes the
    // returned widget on to an overlay.
    static QWidget* sheetContent(const QString& text) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* b = new QPushButton(text, w);
        b->setObjectName(QStringLiteral("choice"));
        l->addWidget(b);
        // `w` is the context object, so the connection ends with the content and the lambda cannot
        // run with a dead pointer.
        QObject::connect(b, &QPushButton::clicked, w, [w, text] { closeOverlayOf(w, text); });
        w->setMinimumHeight(120);
        return w;
    }

    std::unique_ptr<ScopedNavigationTimings> fast;
    ScopedNavController scoped;
    // Built from scoped.nav, so `scoped` has to stay declared above it: members are initialised in
    // declaration order.
    NavigationService service{scoped.nav};
    std::unique_ptr<QWidget> window;
    Navigator* root = nullptr;
};
}  // namespace

TEST_F(OverlayFixture, DismissedSheetAnswersNothing) {
    auto result = service.showAppSheet([] { return sheetContent(QStringLiteral("a")); }, QColor(Qt::transparent));
    OverlayEntry* entry = OverlayLayer::of(window.get())->topEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentWidget(), window.get());  // a raised child, not a window of its own
    EXPECT_FALSE(entry->isWindow());
    // The sheet's geometry is final only when it is fully shown; measuring sooner could catch it
    // on its way in.
    waitUntil([&] { return entry->shownFraction() >= 1.0; }, 5000);
    // The sheet sits at the bottom edge.
    EXPECT_EQ(entry->content()->parentWidget()->geometry().bottom(), window->height() - 1);

    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(10, 10));  // on the barrier
    ASSERT_TRUE(waitForFuture(result, 5000));
    EXPECT_FALSE(result.result().isValid());
    // QPointer turns null when its object is destroyed, so this shows that the dismissed entry is
    // deleted and not merely hidden.
    QPointer<OverlayEntry> guard(entry);
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }, 5000));
}

TEST_F(OverlayFixture, SheetClosedWithAChoiceAnswersItAndEscapeDismisses) {
    auto chosen = service.showAppSheet([] { return sheetContent(QStringLiteral("newest")); });
    OverlayEntry* entry = OverlayLayer::of(window.get())->topEntry();
    ASSERT_NE(entry, nullptr);
    auto* button = entry->findChild<QPushButton*>(QStringLiteral("choice"));
    ASSERT_NE(button, nullptr);
    // The button must be at its final place before it is grabbed and clicked.
    waitUntil([&] { return entry->shownFraction() >= 1.0; }, 5000);
    window->grab().save(picturePath(QStringLiteral("overlay-sheet")));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitForFuture(chosen, 5000));
    EXPECT_EQ(chosen.result().toString(), QStringLiteral("newest"));

    auto escaped = service.showAppSheet([] { return sheetContent(QStringLiteral("x")); });
    OverlayEntry* second = OverlayLayer::of(window.get())->topEntry();
    ASSERT_NE(second, nullptr);
    // Sent without waiting for the sheet to be fully shown, so Escape has to work while it may
    // still be coming in.
    QTest::keyClick(second, Qt::Key_Escape);
    ASSERT_TRUE(waitForFuture(escaped, 5000));
    EXPECT_FALSE(escaped.result().isValid());
}

TEST_F(OverlayFixture, DialogWithoutBarrierDismissalWaitsForItsAnswer) {
    auto* content = sheetContent(QStringLiteral("yes"));
    DialogOptions options;
    // Alpha 153 of 255 is 60 percent black.
    options.barrierColor = QColor(0, 0, 0, 153);
    options.barrierDismissible = false;
    auto answer = showDialogOver(root, content, options);
    OverlayEntry* entry = OverlayLayer::of(window.get())->topEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind(), OverlayEntry::Kind::dialog);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(5, 5));
    // Delivers posted work first, so that a close queued by the press would show up in the two
    // checks below.
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_FALSE(entry->isClosing());
    EXPECT_FALSE(answer.isFinished());
    ASSERT_TRUE(waitUntil([&] { return entry->shownFraction() >= 1.0; }, 5000));
    EXPECT_EQ(content->parentWidget()->graphicsEffect(), nullptr);  // no fade effect once shown
    window->grab().save(picturePath(QStringLiteral("overlay-dialog")));
    // Centred.
    const QRect r = content->parentWidget()->geometry();
    // QRect::center() rounds down: a rectangle over x 200 to 399 has its centre at 299, not 300.
    // The tolerance of 2 absorbs that.
    EXPECT_NEAR(r.center().x(), window->width() / 2, 2);
    EXPECT_NEAR(r.center().y(), window->height() / 2, 2);
    QTest::mouseClick(entry->findChild<QPushButton*>(QStringLiteral("choice")), Qt::LeftButton);
    ASSERT_TRUE(waitForFuture(answer, 5000));
    EXPECT_EQ(answer.result().toString(), QStringLiteral("yes"));
}

TEST_F(OverlayFixture, PlainEntryPlacedByItsOwnerClosesOnOutsidePress) {
    auto* list = makeColourPage(QColor(0x25, 0x25, 0x25));
    OverlayEntry* entry = OverlayLayer::of(root)->insert(list);
    // The next line checks the geometry without waiting, so setRelayout has to run the callback at
    // once and not only on the next resize.
    entry->setRelayout([list](OverlayEntry*) { list->setGeometry(100, 50, 200, 150); });
    EXPECT_EQ(list->geometry(), QRect(100, 50, 200, 150));
    // QTest sends the click to the entry itself although the list covers that point, so the entry
    // has to compare the position with its content: x 150 lies in 100 to 299 and y 100 in 50 to
    // 199.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(150, 100));  // inside: stays
    EXPECT_FALSE(entry->result().isFinished());
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(500, 350));
    // Read straight after the click, so the result must be finished within the press handling
    // itself.
    EXPECT_TRUE(entry->result().isFinished());
    EXPECT_FALSE(entry->result().result().isValid());
}

TEST_F(OverlayFixture, SnackbarShowsForItsDurationAndQueues) {
    auto* page = root->topRoute()->page();
    showSnack(page, QString::fromUtf8("لیست دانلودها خالی است."));
    showSnack(page, QStringLiteral("second"));
    SnackbarHost* host = SnackbarHost::of(window.get());
    ASSERT_NE(host->currentSnack(), nullptr);
    EXPECT_EQ(host->currentText(), QString::fromUtf8("لیست دانلودها خالی است."));
    // The second message waits its turn instead of replacing the one on show.
    EXPECT_EQ(host->pendingCount(), 1);
    EXPECT_EQ(host->currentSnack()->parentWidget(), window.get());
    ASSERT_TRUE(waitUntil([&] { return host->currentText() == QStringLiteral("second"); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return host->currentSnack() == nullptr; }, 5000));
}

TEST_F(OverlayFixture, SnackOnAWidgetOutsideTheWindowShowsNothing) {
    // A window of its own that is never shown. Neither this call nor the null one may put a snack
    // on the host of `loose` or on the fixture's window.
    QWidget loose;
    showSnack(&loose, QStringLiteral("x"));
    showSnack(nullptr, QStringLiteral("x"));
    EXPECT_EQ(SnackbarHost::of(&loose)->currentSnack(), nullptr);
    EXPECT_EQ(SnackbarHost::of(window.get())->currentSnack(), nullptr);
}

// A plain TEST without the fixture, so the scaled timings are not in force and the wait takes real
// seconds.
TEST(SnackbarTimingTest, RealDurationIsFourSeconds) {
    EXPECT_EQ(NavigationTimings{}.snackDurationMs, 4000);
    EXPECT_EQ(navigationTimings().snackDurationMs, 4000);
    QWidget window;
    window.resize(500, 300);
    window.show();
    QElapsedTimer clock;
    // Started before the snack is asked for, so the time measured covers its whole stay.
    clock.start();
    showSnack(&window, QString::fromUtf8("ثبت شد"));
    SnackbarHost* host = SnackbarHost::of(&window);
    ASSERT_NE(host->currentSnack(), nullptr);
    ASSERT_TRUE(waitForSettledWindow(&window));  // slid in
    EXPECT_NE(host->currentSnack(), nullptr);
    window.grab().save(picturePath(QStringLiteral("snackbar")));
    // It stays its whole time: it goes no sooner than four seconds after it was asked for.
    ASSERT_TRUE(waitUntil([&] { return host->currentSnack() == nullptr; }, 10000));
    EXPECT_GE(clock.elapsed(), 4000);
}

// A tap beside such a dialog leaves it, but Escape closes it with no answer:
// no dialog holds the user with no key to leave it.
TEST_F(OverlayFixture, EscapeClosesEvenADialogATapBesideLeavesOpen) {
    DialogOptions options;
    options.barrierDismissible = false;
    auto answer = showDialogOver(root, sheetContent(QStringLiteral("yes")), options);
    OverlayEntry* entry = OverlayLayer::of(window.get())->topEntry();
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    EXPECT_FALSE(entry->isClosing());
    EXPECT_FALSE(answer.isFinished());
    // The same dialog that ignored the press must now finish its future, with an invalid value as
    // for any dismissal.
    QTest::keyClick(entry, Qt::Key_Escape);
    ASSERT_TRUE(waitForFuture(answer, 5000));
    EXPECT_FALSE(answer.result().isValid());
}
