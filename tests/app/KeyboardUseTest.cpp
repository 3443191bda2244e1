#include "FakeService.h"
#include "shell/LogoutDialog.h"
#include "support/WholeClientFixture.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/MediaPosterCard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kKeyboardWaitMs = 15000;

class KeyboardUseTest : public WholeClientTest {
protected:
    void SetUp() override {
        WholeClientTest::SetUp();
        openClient(0.05);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        pumpEvents(200);
    }
    // Presses Tab until `reached` says the focus is where it should be; false
    // when `presses` were not enough.
    bool tabUntil(const std::function<bool(QWidget*)>& reached, int presses = 400) {
        for (int i = 0; i < presses; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && reached(focus)) return true;
            QTest::keyClick(focus ? focus : window.get(), Qt::Key_Tab);
            pumpEvents(5);
        }
        QWidget* focus = QApplication::focusWidget();
        return focus && reached(focus);
    }
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
};

TEST_F(KeyboardUseTest, TabReachesAPosterCardWithAVisibleRingAndEnterOpensItsTitle) {
    ASSERT_TRUE(waitUntil([&] { return findShown<MediaPosterCard>() != nullptr; }, kKeyboardWaitMs));
    ASSERT_TRUE(tabUntil([](QWidget* w) { return qobject_cast<MediaPosterCard*>(w) != nullptr; }));
    auto* card = qobject_cast<MediaPosterCard*>(QApplication::focusWidget());
    pumpEvents(50);
    // The ring sits around the card the user sees, above the page.
    QWidget* ring = KeyboardFocus::ringOf(window.get());
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    const QRect cardArea = inWindow(card) & window->rect();
    EXPECT_TRUE(ring->geometry().contains(cardArea)) << "ring " << ring->geometry().x() << "," << ring->geometry().y();
    EXPECT_LT(ring->geometry().width(), cardArea.width() + 12);
    window->grab().save(testPicturePath(QStringLiteral("keyboard-focus-poster.png")));

    const size_t before = service.requestsTo("/api/v2/api_detail.php").size();
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_TRUE(
        waitUntil([&] { return service.requestsTo("/api/v2/api_detail.php").size() > before; }, kKeyboardWaitMs));
}

TEST_F(KeyboardUseTest, EnterPressesTheFocusedDialogButton) {
    QWidget* shell = window.get();
    int confirmed = 0;
    auto open = [&] {
        LogoutDialog::show(shell->findChildren<QWidget*>().first(), [&]() -> QFuture<void> {
            ++confirmed;
            return QtFuture::makeReadyFuture();
        });
        pumpEvents(100);
    };
    auto shownButton = [&](const QString& text) -> QPushButton* {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text) return b;
        return nullptr;
    };
    open();
    ASSERT_TRUE(shownButton(QStringLiteral("خیر")));
    // Enter on "خیر" closes the dialog and logs nothing out.
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == shownButton(QStringLiteral("خیر")); }, 60));
    EXPECT_TRUE(KeyboardFocus::ringOf(window.get()) && KeyboardFocus::ringOf(window.get())->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !shownButton(QStringLiteral("خیر")); }, 3000));
    EXPECT_EQ(confirmed, 0);
    // Enter on "بله" confirms.
    open();
    ASSERT_TRUE(tabUntil([&](QWidget* w) { return w == shownButton(QStringLiteral("بله")); }, 60));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return confirmed == 1; }, 3000));
}

}  // namespace
