#include "MainShellTestSupport.h"
#include "shell/MainShellController.h"
#include "shell/MobileBottomNav.h"
#include "shell/UserDashboardMenu.h"
#include "ui/components/TappableItem.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/ViewPaint.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <QWheelEvent>

using namespace shell;

namespace {

bool shownChild(QWidget* root, const QString& name) {
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible()) return true;
    return false;
}

bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }
bool isLight(QRgb c) { return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150; }

// The entry as the panel draws it (the panel paints the dark background).
QImage shot(QWidget* entry) {
    QWidget* panel = entry->window()->findChild<QWidget*>(QStringLiteral("user-dashboard-menu"));
    const QImage whole = panel->grab().toImage();
    const qreal dpr = whole.devicePixelRatio();
    const QRect r(entry->mapTo(panel, QPoint(0, 0)) * dpr, entry->size() * dpr);
    return whole.copy(r);
}

// How wide the entry's label is drawn: bold 15 for an entry, 14 for a sub-entry (which stands 15 px in).
int labelWidth(QWidget* entry) {
    const auto* item = static_cast<TappableItem*>(entry);
    const bool sub = item->height() < 48;
    return qCeil(QFontMetricsF(uiFont(sub ? 14 : 15, sub ? 500 : 700)).horizontalAdvance(item->label())) +
        (sub ? 15 : 0);
}

// The columns of the entry's icon, a 24 x 24 box left of its label, centred:
// the leftmost and rightmost columns with ink left of the label (-1 when none).
QPair<int, int> iconColumns(QWidget* entry) {
    const QImage img = shot(entry);
    const int top = (img.height() - 24) / 2, end = img.width() - labelWidth(entry) - 4;
    int first = -1, last = -1;
    for (int x = 0; x < end; ++x)
        for (int y = qMax(0, top); y < qMin(img.height(), top + 24); ++y)
            if (isRed(img.pixel(x, y)) || isLight(img.pixel(x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How many pixels of the entry's icon box pass `test`.
int iconPixels(QWidget* entry, bool (*test)(QRgb)) {
    const QImage img = shot(entry);
    const int top = (img.height() - 24) / 2, end = img.width() - labelWidth(entry) - 4;
    int n = 0;
    for (int y = qMax(0, top); y < qMin(img.height(), top + 24); ++y)
        for (int x = 0; x < end; ++x)
            if (test(img.pixel(x, y))) ++n;
    return n;
}

// How many pixels of the entry's label (its right half) pass `test`.
int labelPixels(QWidget* entry, bool (*test)(QRgb)) {
    const QImage img = shot(entry);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = img.width() / 2; x < img.width(); ++x)
            if (test(img.pixel(x, y))) ++n;
    return n;
}

class DashboardMenuTest : public ::testing::TestWithParam<QSize> {
protected:
    void openMenu(ShellHarness& h) {
        if (!h.shell->shellController()->dashboardOpen()) h.shell->shellController()->toggleDashboard();
        ASSERT_TRUE(waitUntil([&] { return !h.shell->shellController()->dashboardController()->isAnimating(); }, 5000));
        h.settle(40);
    }
    QScrollArea* scroll(ShellHarness& h) {
        return h.shell->dashboardMenu()->findChild<QScrollArea*>(QStringLiteral("dashboard-scroll"));
    }
    // The part of the window where a tap reaches the menu's list: its viewport,
    // less what the floating bottom bar covers.
    QRect tappableArea(ShellHarness& h) {
        QWidget* viewport = scroll(h)->viewport();
        QRect area(viewport->mapTo(h.window.get(), QPoint(0, 0)), viewport->size());
        MobileBottomNav* bar = h.shell->bottomNav();
        if (bar->isVisible()) area.setBottom(qMin(area.bottom(), bar->mapTo(h.window.get(), QPoint(0, 0)).y() - 1));
        return area;
    }
    QRect inWindow(ShellHarness& h, QWidget* w) { return QRect(w->mapTo(h.window.get(), QPoint(0, 0)), w->size()); }
    // Turns the wheel over the list until `entry` lies wholly where a tap reaches it.
    bool wheelIntoReach(ShellHarness& h, QWidget* entry) {
        QWidget* viewport = scroll(h)->viewport();
        for (int i = 0; i < 40; ++i) {
            const QRect area = tappableArea(h);
            const QRect r = inWindow(h, entry);
            if (area.contains(r)) return true;
            const int delta = r.bottom() > area.bottom() ? -120 : 120;
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            if (!waitForSettledWindow(h.window.get())) return false;
            const int before = scroll(h)->verticalScrollBar()->value();
            if (i > 0 && before == lastValue_) return area.contains(inWindow(h, entry));
            lastValue_ = before;
        }
        return false;
    }
    // A real click at the entry's centre, delivered to whatever the window holds there.
    void clickAt(ShellHarness& h, QWidget* entry) {
        const QPoint centre = inWindow(h, entry).center();
        QWidget* target = h.window->childAt(centre);
        ASSERT_EQ(target, entry) << "something else lies over " << entry->objectName().toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(h.window.get(), centre));
    }
    int lastValue_ = -1;
};

TEST_P(DashboardMenuTest, IconsTheSettingsGroupAndEveryEntryInReach) {
    const QSize size = GetParam();
    const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    ShellHarness h(size);
    h.logIn();
    openMenu(h);
    UserDashboardMenu* menu = h.shell->dashboardMenu();
    // Three quarters of the window wide, at its right edge, its full height.
    EXPECT_EQ(menu->width(), qMin(qRound(size.width() * 0.75), menu->parentWidget()->width()));
    EXPECT_EQ(inWindow(h, menu).right(), inWindow(h, menu->parentWidget()).right());
    EXPECT_EQ(menu->height(), menu->parentWidget()->height());

    // Every entry but the group's own shows its icon; the selected one is red, label and icon.
    menu->setSelected(QStringLiteral("اشتراک"));
    h.settle(20);
    for (const QString& label : UserDashboardMenu::entryLabels()) {
        if (UserDashboardMenu::iconFor(label).isEmpty()) continue;
        SCOPED_TRACE(label.toStdString());
        QWidget* entry = menu->entry(label);
        ASSERT_NE(entry, nullptr);
        if (label == QStringLiteral("اشتراک")) {
            EXPECT_GT(iconPixels(entry, isRed), 20);
            EXPECT_GT(labelPixels(entry, isRed), 40);
            EXPECT_EQ(labelPixels(entry, isLight), 0);
        } else {
            EXPECT_GT(iconPixels(entry, isLight), 20);
            EXPECT_EQ(iconPixels(entry, isRed), 0);  // "خروج" too is white until chosen
        }
        // The icon stands beside the labels, not across the panel from them.
        const auto [first, last] = iconColumns(entry);
        EXPECT_LE(last - first, 24);
        EXPECT_GT(first, entry->width() - 220) << "the icon lies " << entry->width() - first << " px from the edge";
    }

    menu->setSelected(QStringLiteral("خانه"));  // back to what the shell passes for the home page

    // The group starts closed; a click on its header opens it over 300 ms, red while open.
    QWidget* header = menu->entry(QStringLiteral("تنظیمات"));
    QWidget* download = menu->entry(QStringLiteral("تنظیمات دانلود"));
    EXPECT_FALSE(menu->settingsExpanded());
    EXPECT_EQ(download->parentWidget()->height(), 0);
    EXPECT_EQ(iconPixels(header, isRed), 0);
    savePicture(h.window.get(), QStringLiteral("dashboard-menu-closed-") + tag);
    clickAt(h, header);
    EXPECT_TRUE(menu->settingsExpanded());
    // Heights between closed and open show on the way.
    int midway = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const int shown = download->parentWidget()->height();
            if (shown > 0 && shown < 120) midway = shown;
            return shown == 120;
        },
        5000));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 120);
    EXPECT_GT(iconPixels(header, isRed), 20);
    // The sub-entries stand 15 px in from the right, plain labels without icons.
    EXPECT_EQ(iconPixels(download, isLight), 0);
    savePicture(h.window.get(), QStringLiteral("dashboard-menu-open-") + tag);
    EXPECT_EQ(h.nested()->depth(), 1);  // the header reaches no shell code

    // Each entry can be brought into reach and tapped: it turns red at once.
    for (const QString& label : UserDashboardMenu::entryLabels()) {
        if (label == QStringLiteral("تنظیمات") || label == QStringLiteral("خروج")) continue;
        SCOPED_TRACE(label.toStdString());
        openMenu(h);
        if (!menu->settingsExpanded()) clickAt(h, header);
        ASSERT_TRUE(waitUntil([&] { return download->parentWidget()->height() == 120; }, 5000));
        QWidget* entry = menu->entry(label);
        lastValue_ = -1;
        ASSERT_TRUE(wheelIntoReach(h, entry));
        clickAt(h, entry);
        EXPECT_EQ(menu->selected(), label);
        EXPECT_FALSE(h.shell->shellController()->dashboardOpen());
        h.settle(120);
    }
    openMenu(h);
    QWidget* logout = menu->entry(QStringLiteral("خروج"));
    lastValue_ = -1;
    ASSERT_TRUE(wheelIntoReach(h, logout));
    const QString before = menu->selected();
    clickAt(h, logout);
    EXPECT_EQ(menu->selected(), before);
    ASSERT_TRUE(waitUntil([&] { return shownChild(h.window.get(), QStringLiteral("logout-dialog")); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Windows, DashboardMenuTest, ::testing::Values(QSize(1400, 800), QSize(420, 620)));

// Without a session (an expired login), an entry that needs the account opens the
// login screen instead of an empty page; the download settings open as ever.
TEST_F(DashboardMenuTest, WithoutASessionAccountEntriesAskForALogin) {
    ShellHarness h(QSize(1400, 800));
    openMenu(h);
    UserDashboardMenu* menu = h.shell->dashboardMenu();
    clickAt(h, menu->entry(QStringLiteral("لیست تماشا")));
    ASSERT_TRUE(waitUntil([&] { return h.root->depth() == 2; }, 5000));
    EXPECT_EQ(h.nested()->depth(), 1);
    h.root->pop();
    ASSERT_TRUE(waitUntil([&] { return h.root->depth() == 1; }, 5000));
    h.settle(100);
    openMenu(h);
    clickAt(h, menu->entry(QStringLiteral("تنظیمات")));
    ASSERT_TRUE(waitUntil(
        [&] { return menu->entry(QStringLiteral("تنظیمات دانلود"))->parentWidget()->height() == 120; }, 5000));
    clickAt(h, menu->entry(QStringLiteral("تنظیمات دانلود")));
    ASSERT_TRUE(waitUntil([&] { return h.nested()->depth() == 2; }, 5000));
    EXPECT_EQ(h.root->depth(), 1);
}

}  // namespace
