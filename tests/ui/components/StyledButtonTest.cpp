#include "ui/components/StyledButton.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/components/ButtonStyle.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kLabel = QStringLiteral("افزودن فیلم");
const QString kPlus = QStringLiteral("assets/icons/plus.svg");

// A right-to-left window holding the buttons it is given, laid out in a row at their own sizes.
class ButtonWindow : public QWidget {
public:
    ButtonWindow() {
        setLayoutDirection(Qt::RightToLeft);
        QPalette page = palette();
        page.setColor(QPalette::Window, theme::color(theme::kBackground));
        setPalette(page);
        setAutoFillBackground(true);
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(12, 12, 12, 12);
        row_->setSpacing(12);
    }
    StyledButton* add(const QString& text, const ButtonStyle& style) {
        auto* b = new StyledButton(text, style, this);
        row_->addWidget(b);
        return b;
    }
    void showAndWait() {
        row_->addStretch(1);
        resize(760, 64);
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        ASSERT_TRUE(waitForSettledWindow(this));
    }
    // The colour at `at` of `button`, as the window shows it.
    QColor pixel(StyledButton* button, QPoint at) {
        const QImage picture = grab().toImage();
        return picture.pixelColor(button->mapTo(this, at));
    }

private:
    QHBoxLayout* row_;
};

bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}

// Each named look paints its box in its own colours, and asks for the width of its
// label and icon plus its padding at each end.
TEST(StyledButtonTest, EachNamedLookPaintsItsBoxAndAsksForItsContent) {
    struct Case {
        const char* name;
        ButtonStyle style;
        QColor inside;  // just inside the left edge, halfway down
    } cases[] = {
        {"primary", buttonStyles::primaryPill(), theme::color(theme::kAccent)},
        {"secondary", buttonStyles::secondary(), theme::color(theme::kSurfaceHigh)},
        {"outline", buttonStyles::outline(), theme::color(theme::kBackground)},
        {"text", buttonStyles::textLink(), theme::color(theme::kBackground)},
    };
    ButtonWindow window;
    QList<StyledButton*> buttons;
    for (const Case& c : cases) buttons << window.add(kLabel, c.style.withIcon(kPlus));
    auto* round = window.add(QString(), buttonStyles::roundIcon().withIcon(kPlus));
    window.showAndWait();
    window.grab().save(testPicturePath(QStringLiteral("styled-buttons.png")));

    const double textWidth = QFontMetricsF(uiFont(13, 700)).horizontalAdvance(kLabel);
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        StyledButton* b = buttons[i];
        EXPECT_EQ(b->sizeHint(), QSize(int(textWidth + 20 + 8) + 2 * 18, 40));
        EXPECT_EQ(b->size(), b->sizeHint());
        EXPECT_TRUE(near(window.pixel(b, QPoint(4, b->height() / 2)), cases[i].inside));
    }
    // The outline's border shows at its edge; the text look has none.
    EXPECT_FALSE(near(window.pixel(buttons[2], QPoint(0, 20)), theme::color(theme::kBackground), 10));
    EXPECT_TRUE(near(window.pixel(buttons[3], QPoint(0, 20)), theme::color(theme::kBackground), 2));
    // With no label the button is a circle as wide as high: its corner shows the page.
    EXPECT_EQ(round->size(), QSize(40, 40));
    EXPECT_TRUE(near(window.pixel(round, QPoint(2, 2)), theme::color(theme::kBackground), 2));
    EXPECT_TRUE(near(window.pixel(round, QPoint(4, 20)), theme::color(theme::kAccent), 2));
}

// Right to left, the icon comes first in reading order: to the right of the label,
// the two centred as a group; a leading group starts at the right padding.
TEST(StyledButtonTest, TheIconLeadsTheLabelRightToLeft) {
    ButtonWindow window;
    ButtonStyle style = buttonStyles::primaryPill().withIcon(kPlus);
    style.foreground = theme::color(theme::kOnSurface);
    auto* centred = window.add(kLabel, style);
    ButtonStyle leading = style;
    leading.content = ButtonStyle::Content::leading;
    leading.padding = 14;
    auto* led = window.add(kLabel, leading);
    window.showAndWait();
    centred->setFixedWidth(centred->width() + 60);
    led->setFixedWidth(led->width() + 60);
    ASSERT_TRUE(waitForSettledWindow(&window));
    window.grab().save(testPicturePath(QStringLiteral("styled-buttons-rtl.png")));

    // The first and last columns between fromX and toX where something other than the fill shows.
    const auto inkIn = [&](StyledButton* b, double fromX, double toX) {
        const QImage picture = window.grab().toImage();
        int first = -1, last = -1;
        const QColor fill = theme::color(theme::kAccent);
        // Clear of the box's rounded edges.
        for (int x = std::max(3, int(fromX)); x < std::min(b->width() - 3, int(toX)); ++x)
            for (int y = b->height() / 2 - 10; y < b->height() / 2 + 10; ++y)
                if (!near(picture.pixelColor(b->mapTo(&window, QPoint(x, y))), fill, 40)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return std::pair<int, int>(first, last);
    };
    const double textWidth = QFontMetricsF(uiFont(13, 700)).horizontalAdvance(kLabel);
    const double group = textWidth + 20 + 8;
    const double start = (centred->width() - group) / 2.0;
    const auto [textFirst, textLast] = inkIn(centred, 0, start + textWidth + 4);
    const auto [iconFirst, iconLast] = inkIn(centred, start + textWidth + 4, centred->width());
    EXPECT_GE(textFirst, int(start) - 1);
    EXPECT_LT(textLast, iconFirst);
    EXPECT_LE(iconLast, int(start + group) + 1);
    // The group is centred: as much room on both sides.
    EXPECT_NEAR(textFirst, centred->width() - 1 - iconLast, 8);

    const auto [ledIconFirst, ledIconLast] = inkIn(led, led->width() - 14 - 20, led->width());
    EXPECT_LE(ledIconLast, led->width() - 14);
    EXPECT_GE(ledIconFirst, led->width() - 14 - 20);
    const auto [ledTextFirst, ledTextLast] = inkIn(led, 0, led->width() - 14 - 20 - 2);
    EXPECT_GE(ledTextLast, led->width() - 14 - 20 - 8 - 3);  // the label stands against the icon
    EXPECT_GT(ledTextFirst, 14 + 40);  // the spare room is on its far side
}

// Tab reaches the button and Enter, Return and Space click it; a mouse click clicks it
// without taking the focus from where it was; it shows the pointing hand.
TEST(StyledButtonTest, TheKeyboardAndThePointerClickIt) {
    KeyboardFocus::install();
    ButtonWindow window;
    auto* field = new QLineEdit(&window);
    window.layout()->addWidget(field);
    auto* button = window.add(kLabel, buttonStyles::primaryPill());
    window.showAndWait();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }));
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 4);
}

// While busy the button shows the busy ring in its middle instead of its label, and
// neither a click nor a key clicks it; done, it shows its label and clicks again.
// A button disabled before stays disabled after.
TEST(StyledButtonTest, ABusyButtonShowsTheRingAndTakesNoClick) {
    KeyboardFocus::install();
    ButtonWindow window;
    auto* button = window.add(kLabel, buttonStyles::primaryPill().withIcon(kPlus));
    window.showAndWait();
    const QImage idle = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    button->setBusy(true);
    ASSERT_TRUE(waitForSettledWindow(&window));
    auto* ring = button->findChild<ButtonBusyRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry().center(), button->rect().center());
    EXPECT_TRUE(button->isBusy());
    // The label and icon are gone: away from the ring, only the fill shows.
    QImage busy = button->grab().toImage();
    busy.save(testPicturePath(QStringLiteral("styled-button-busy.png")));
    const QRect besideRing(8, 4, ring->x() - 12, button->height() - 8);
    EXPECT_GT(differingPixels(idle, busy, besideRing), 0);
    for (int x = besideRing.left(); x < besideRing.right(); x += 3)
        for (int y = besideRing.top(); y < besideRing.bottom(); y += 3)
            ASSERT_TRUE(near(busy.pixelColor(x, y), theme::color(theme::kAccent), 2)) << x << "," << y;

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    button->click();
    EXPECT_EQ(clicks.count(), 0);

    button->setBusy(false);
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(differingPixels(idle, button->grab().toImage(), button->rect()), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks.count(), 1);

    button->setEnabled(false);
    button->setBusy(true);
    button->setBusy(false);
    EXPECT_FALSE(button->isEnabled());
}

// Pressed, hovered, checked and disabled, the button takes the looks its style gives.
TEST(StyledButtonTest, EachStateTakesItsLook) {
    ButtonWindow window;
    ButtonStyle style = buttonStyles::secondary();
    style.hoverFill = theme::color(theme::kControlHover);
    style.disabledFill = theme::color(theme::kSurfaceLow);
    style.activeBorder = theme::color(theme::kAccent);
    auto* button = window.add(kLabel, style);
    window.showAndWait();
    const QPoint inside(4, 20);
    EXPECT_TRUE(near(window.pixel(button, inside), theme::color(theme::kSurfaceHigh), 2));

    QTest::mouseMove(button, button->rect().center());
    ASSERT_TRUE(waitUntil([&] { return button->underMouse(); }));
    ASSERT_TRUE(waitForSettledWindow(&window));
    EXPECT_TRUE(near(window.pixel(button, inside), theme::color(theme::kControlHover), 2));

    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(near(window.pixel(button, inside), theme::color(theme::kSurfaceHigh).darker(115), 2));
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());

    button->setCheckable(true);
    button->setChecked(true);
    EXPECT_TRUE(near(window.pixel(button, QPoint(0, 20)), theme::color(theme::kAccent), 40));

    button->setEnabled(false);
    EXPECT_TRUE(near(window.pixel(button, inside), theme::color(theme::kSurfaceLow), 2));
}

// A button left marked as under the mouse while the pointer is elsewhere (a sheet
// opened and closed over it) shows its normal fill, not the hover fill.
TEST(StyledButtonTest, AStaleHoverMarkShowsNoHoverFill) {
    ButtonWindow window;
    ButtonStyle style = buttonStyles::secondary();
    style.hoverFill = theme::color(theme::kControlHover);
    auto* button = window.add(kLabel, style);
    window.showAndWait();
    const QPoint inside(4, 20);
    QCursor::setPos(button->mapToGlobal(QPoint(button->width() + 40, button->height() + 40)));
    button->setAttribute(Qt::WA_UnderMouse, true);
    button->update();
    EXPECT_TRUE(near(window.pixel(button, inside), theme::color(theme::kSurfaceHigh), 2));
}

// A forward arrow turns round in a right-to-left window when its look says so.
TEST(StyledButtonTest, AMirroredIconTurnsRoundRightToLeft) {
    ButtonWindow window;
    ButtonStyle style = buttonStyles::roundIcon().withIcon(QStringLiteral("assets/icons/arrow_forward.svg"));
    auto* plain = window.add(QString(), style);
    style.mirrorIconInRtl = true;
    auto* mirrored = window.add(QString(), style);
    window.showAndWait();
    const QImage a = plain->grab().toImage();
    const QImage b = mirrored->grab().toImage().mirrored(true, false);
    EXPECT_GT(differingPixels(a, mirrored->grab().toImage(), a.rect()), 0);
    EXPECT_LE(differingPixels(a, b, a.rect()), 6);
}
// A button fading with its bar is painted at its look's opacity: not at all at 0, half way at 0.5.
TEST(StyledButtonTest, AButtonFadesWithItsOpacity) {
    ButtonWindow window;
    ButtonStyle style = buttonStyles::primaryPill();
    style.opacity = 0;
    auto* button = window.add(kLabel, style);
    window.showAndWait();
    const QColor page = theme::color(theme::kBackground);
    const QColor accent = theme::color(theme::kAccent);
    EXPECT_TRUE(near(window.pixel(button, QPoint(4, 20)), page, 2));
    style.opacity = 0.5;
    button->setButtonStyle(style);
    const QColor half((page.red() + accent.red()) / 2, (page.green() + accent.green()) / 2,
                      (page.blue() + accent.blue()) / 2);
    EXPECT_TRUE(near(window.pixel(button, QPoint(4, 20)), half, 4));
}
}  // namespace
