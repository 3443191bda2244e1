#include "core/MediaCard.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/lists/history/ContinueWatchingSection.h"
#include "features/player/builtin/PlayerTimings.h"
#include "features/player/media/MpvLibrary.h"
#include "features/player/service/WatchHistoryStore.h"
#include "support/FreshProcess.h"
#include "support/SettledWindow.h"
#include "support/WaitsForAnswers.h"
#include "support/WholeClientFixture.h"
#include "ui/components/MediaPosterCard.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

namespace {

constexpr int kPageWaitMs = 20000;

// KiB of this process's memory that the code of the libraries whose file name holds `name` takes.
long residentCodeKiB(const QByteArray& name) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    long kib = 0;
    bool counting = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f[0].contains('-') && !f[0].endsWith(':'))
            counting = f[1] == "r-xp" && f[5].contains(name);
        else if (counting && f.value(0) == "Rss:")
            kib += f.value(1).toLong();
    }
    return kib;
}

// The media engine's library (a hundred libraries behind it) is opened where a user is about to play,
// never by browsing alone. Each test runs in a fresh copy of the program: a library stays open once
// opened, so an earlier test would hide what this one checks.
class EngineLibraryLoadTest : public WholeClientTest {
protected:
    // The home tab with its rails drawn.
    void openHome() {
        openClient(0.05);
        ASSERT_TRUE(waitUntil([&] { return findShown<MediaPosterCard>() != nullptr; }, kPageWaitMs));
        ASSERT_TRUE(waitForQuietWindow(window.get()));
    }
};

TEST_F(EngineLibraryLoadTest, TheHomeTabLeavesItClosedAndTheTitlePageOpensIt) {
    if (!inFreshProcess()) return;
    openHome();
    EXPECT_FALSE(player::isMpvLibraryLoaded()) << "the home tab alone opened the engine's library";

    MediaCard card;
    card.id = 1001;
    card.title = QStringLiteral("آخرین بندر");
    AppServices::instance().navigationService->pushPage(createPage(routes::titleDetail, titleDetailArgs(card)));
    // Opened on an engine thread while the user reads the page.
    EXPECT_TRUE(waitUntil([] { return player::isMpvLibraryLoaded(); }, kPageWaitMs));
}

TEST_F(EngineLibraryLoadTest, ATitlePageLeftWithoutAPlayHandsItsPagesBack) {
    if (!inFreshProcess()) return;
    player::PlayerTimings timings = player::playerTimings();
    timings.libraryPagesReleaseMs = 200;
    player::ScopedPlayerTimings quick(timings);
    openHome();
    MediaCard card;
    card.id = 1001;
    card.title = QStringLiteral("آخرین بندر");
    QPointer<QWidget> title = createPage(routes::titleDetail, titleDetailArgs(card));
    AppServices::instance().navigationService->pushPage(title);
    ASSERT_TRUE(waitUntil([] { return player::isMpvLibraryLoaded(); }, kPageWaitMs));
    ASSERT_EQ(player::mpvLibraryBytesHandedBack(), 0u) << "handed back while the page is open";
    ASSERT_GT(residentCodeKiB("libmpv"), 0) << "the engine's code was never resident";

    // Back to the home, as a user leaves a title page.
    ASSERT_TRUE(waitUntil([&] { return title && title->isVisible() && QApplication::focusWidget(); }, kPageWaitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return title.isNull(); }, kPageWaitMs)) << "Escape did not leave the title page";
    EXPECT_TRUE(waitUntil([] { return player::mpvLibraryBytesHandedBack() > 0; }, kPageWaitMs))
        << "the engine's library kept its pages after the title page went";
    EXPECT_EQ(residentCodeKiB("libmpv"), 0) << "the engine's code stayed in memory";
    // Opened ahead and never called, it was closed outright; the next title page opens it again.
    EXPECT_FALSE(player::isMpvLibraryLoaded()) << "a library no engine used stayed open";
    AppServices::instance().navigationService->pushPage(createPage(routes::titleDetail, titleDetailArgs(card)));
    EXPECT_TRUE(waitUntil([] { return player::isMpvLibraryLoaded(); }, kPageWaitMs)) << "not opened again";
}

TEST_F(EngineLibraryLoadTest, PointingAtAContinueWatchingCardOpensIt) {
    if (!inFreshProcess()) return;
    player::WatchHistoryEntry entry;
    entry.contentId = 1001;
    entry.linkId = 10011;
    entry.title = QStringLiteral("آخرین بندر");
    entry.progressSeconds = 125;
    entry.totalSeconds = 3600;
    entry.timestamp = 1760000000000;
    player::WatchHistoryStore store;
    ASSERT_TRUE(waitForFuture(store.saveWatchHistory({entry}, false)));
    openHome();
    lists::ContinueWatchingCard* resume = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (resume = findShown<lists::ContinueWatchingCard>()) != nullptr; }));
    EXPECT_FALSE(player::isMpvLibraryLoaded()) << "a rail with a card to resume opened it before any pointing";

    // The rail sits below the hero: scrolled to, as a user does, before pointing at the card.
    for (QWidget* w = resume->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(resume);
    ASSERT_TRUE(waitForSettledWindow(window.get()));
    const QRect seen(resume->mapTo(window.get(), QPoint(0, 0)), resume->size());
    ASSERT_TRUE(window->rect().contains(seen)) << "the card is out of the window";
    QTest::mouseMove(resume, resume->rect().center());
    EXPECT_TRUE(waitUntil([] { return player::isMpvLibraryLoaded(); }, kPageWaitMs));
}

}  // namespace
