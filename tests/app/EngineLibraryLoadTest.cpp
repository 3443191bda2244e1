#include "core/MediaCard.h"
#include "features/catalogue/detail/TitleDetailScreen.h"
#include "features/lists/history/ContinueWatchingSection.h"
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
#include <QScrollArea>
#include <QTest>

namespace {

constexpr int kPageWaitMs = 20000;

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
