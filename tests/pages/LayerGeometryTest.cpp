#include "pages/LayerGeometryCheck.h"

#include "features/catalogue/detail/TitleDetailScreen.h"
#include "shell/LogoutDialog.h"
#include "shell/MainShell.h"
#include "shell/ShellBackExitDialog.h"
#include "support/WholeClientFixture.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/PageRegistry.h"

#include <gtest/gtest.h>
#include <QAbstractAnimation>

namespace {

// Steps of less than the scroll-to-top button's height: no control can pass under it between two steps.
constexpr int kButtonStep = 40;

// The widths the window takes: the three layouts, the exit dialog's narrow case, and the narrowest.
const int kWidths[] = {1400, 800, 480, 420};

class LayerGeometryTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        ASSERT_TRUE(waitUntil([&] { return (shell_ = findShown<shell::MainShell>()) != nullptr; }, 15000));
    }

    void resizeTo(int width) {
        window->resize(width, 900);
        ASSERT_TRUE(waitUntil([&] { return shell_->width() == width; }));
        ASSERT_TRUE(settle());
    }

    // No slide, fade or growth of ours runs, for a few turns of the loop.
    bool settle() {
        int quiet = 0;
        return waitUntil(
            [&] {
                bool moving = false;
                for (ShellAnimationController* a : window->findChildren<ShellAnimationController*>())
                    moving = moving || a->isAnimating();
                for (QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>())
                    moving = moving || (a->state() == QAbstractAnimation::Running && a->loopCount() > 0);
                quiet = moving ? 0 : quiet + 1;
                return quiet >= 5;
            },
            15000);
    }

    LayerPassRun run(const QString& prefix, int scrollStep = 0) {
        return LayerPassRun{window.get(), shell_, [this] { return settle(); }, prefix, scrollStep};
    }

    // Opens one of the shell's questions, checks it inside the window and closes it again.
    void checkQuestion(const std::function<void()>& open, const QString& picture) {
        open();
        ASSERT_TRUE(waitUntil([&] { return !openLayers(window.get(), shell_).isEmpty(); }, 10000));
        ASSERT_TRUE(settle());
        window->grab().save(testPicturePath(picture));
        const QList<PageFault> faults = checkLayersInside(window.get(), shell_);
        EXPECT_TRUE(faults.isEmpty()) << picture.toStdString() << "\n" << faultReport(faults).toStdString();
        for (QWidget* layer : openLayers(window.get(), shell_))
            if (OverlayEntry* entry = OverlayEntry::of(layer)) entry->close();
        ASSERT_TRUE(waitUntil([&] { return openLayers(window.get(), shell_).isEmpty(); }, 10000));
        ASSERT_TRUE(settle());
    }

    QPointer<shell::MainShell> shell_;
};

// The exit and logout questions lie wholly inside the window at every width,
// and refit when the window narrows under an open one.
TEST_F(LayerGeometryTest, TheShellsQuestionsLieInsideTheWindow) {
    for (int width : kWidths) {
        SCOPED_TRACE(width);
        resizeTo(width);
        checkQuestion([&] { (void)shell::showExitAppDialog(shell_); }, QStringLiteral("layer-exit-%1.png").arg(width));
        checkQuestion([&] { (void)shell::LogoutDialog::show(shell_, [] { return QtFuture::makeReadyFuture(); }); },
                      QStringLiteral("layer-logout-%1.png").arg(width));
    }
    resizeTo(1400);
    (void)shell::showExitAppDialog(shell_);
    ASSERT_TRUE(waitUntil([&] { return !openLayers(window.get(), shell_).isEmpty(); }, 10000));
    resizeTo(420);
    window->grab().save(testPicturePath(QStringLiteral("layer-exit-narrowed.png")));
    const QList<PageFault> faults = checkLayersInside(window.get(), shell_);
    EXPECT_TRUE(faults.isEmpty()) << faultReport(faults).toStdString();
}

// Scrolled through from top to end, the title pages of a film, a series and
// an anime never have the scroll-to-top button over one of their controls
// (the link cards' download buttons at the bottom left among them).
TEST_F(LayerGeometryTest, TheScrollToTopButtonNeverCoversATitlePagesControl) {
    for (int width : {1400, 420}) {
        for (const char* id : {"1001", "2001", "3001"}) {
            SCOPED_TRACE(std::string(id) + " at " + std::to_string(width));
            resizeTo(width);
            PageArgs args;
            args.id = QString::fromLatin1(id);
            QWidget* page = createPage(routes::titleDetail, args);
            ASSERT_NE(page, nullptr);
            AppServices::instance().navigationService->pushPage(page);
            auto* screen = qobject_cast<catalogue::TitleDetailScreen*>(page);
            ASSERT_TRUE(screen);
            ASSERT_TRUE(waitUntil(
                [&] {
                    return screen->shownState() == QLatin1String("page") &&
                        !page->findChildren<QWidget*>(QStringLiteral("link-version-card")).isEmpty();
                },
                20000))
                << "the links did not show";
            ASSERT_TRUE(settle());
            const QList<PageFault> faults = scrollThroughPage(
                run(QStringLiteral("title-%1-%2").arg(QLatin1String(id)).arg(width), kButtonStep), page);
            EXPECT_TRUE(faults.isEmpty()) << faultReport(faults).toStdString();
            QPointer<QWidget> gone(page);
            AppServices::instance().navigationService->popPage();
            ASSERT_TRUE(waitUntil([&] { return gone.isNull() || !gone->isVisible(); }, 10000));
        }
    }
}

}  // namespace
