#include "ui/components/KeyboardFocus.h"
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/OverlayLayer.h"

#include <gtest/gtest.h>
#include <QAbstractAnimation>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

namespace {

// A control of ours drawn as one widget that only the mouse could use: it shows the pointing hand.
class Tile : public QWidget {
public:
    explicit Tile(QWidget* parent) : QWidget(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(120, 40);
    }
    QList<QPoint> releases;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override { releases.append(e->position().toPoint()); }
};

// A right-to-left window placed by hand, shown and active.
class FocusWindow : public QWidget {
public:
    FocusWindow() {
        KeyboardFocus::install();
        setLayoutDirection(Qt::RightToLeft);
        resize(600, 400);
    }
    QPushButton* button(const QString& name, const QRect& at, QWidget* parent = nullptr) {
        auto* b = new QPushButton(name, parent ? parent : this);
        b->setObjectName(name);
        b->setGeometry(at);
        return b;
    }
    void showActive() {
        show();
        activateWindow();
        QApplication::setActiveWindow(this);
        ASSERT_TRUE(waitUntil([&] { return isActiveWindow(); }));
        // The window hands its first control the focus on activation: the walks start from nothing.
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    }
    QWidget* ring() { return KeyboardFocus::ringOf(this); }
    bool ringShown() { return ring() && ring()->isVisible(); }
};

QWidget* focused() { return QApplication::focusWidget(); }

void tab(QWidget* window, bool back = false) {
    QWidget* to = focused() ? focused() : window;
    QTest::keyClick(to, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
}

// Tab from the first stop until the focus comes round: the stops in the order met.
QList<QWidget*> walkRound(QWidget* window, int most = 40) {
    QList<QWidget*> met;
    tab(window);
    QWidget* first = focused();
    if (!first) return met;
    met.append(first);
    for (int i = 0; i < most; ++i) {
        tab(window);
        if (!focused() || focused() == first) break;
        met.append(focused());
    }
    return met;
}

// Presses Tab until `target` has the focus; false when `most` presses were not enough.
bool tabTo(QWidget* window, QWidget* target, int most = 40) {
    for (int i = 0; i < most && focused() != target; ++i) tab(window);
    return focused() == target;
}

// Tab reaches what the user sees and can use; it passes over what is hidden, lets every
// press through, is faded out, folded away to nothing, and over the boxes that only hold
// controls; a control scrolled out of its view is reached and scrolled in.
TEST(KeyboardFocusTest, TabWalksOnlyTheControlsTheUserCanSeeAndUse) {
    FocusWindow w;
    QPushButton* first = w.button(QStringLiteral("first"), {20, 20, 100, 30});
    QPushButton* hidden = w.button(QStringLiteral("hidden"), {140, 20, 100, 30});
    hidden->hide();
    QPushButton* passing = w.button(QStringLiteral("passing"), {260, 20, 100, 30});
    passing->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPushButton* faded = w.button(QStringLiteral("faded"), {380, 20, 100, 30});
    auto* fade = new QGraphicsOpacityEffect(faded);
    fade->setOpacity(0);
    faded->setGraphicsEffect(fade);
    auto* folded = new QWidget(&w);
    folded->setGeometry(20, 70, 200, 0);
    w.button(QStringLiteral("folded"), {0, 0, 100, 30}, folded);
    auto* tile = new Tile(&w);
    tile->move(20, 90);
    auto* area = new QScrollArea(&w);
    area->setGeometry(20, 150, 300, 200);
    auto* content = new QWidget;
    content->resize(280, 1200);
    QPushButton* far = w.button(QStringLiteral("far"), {20, 1000, 100, 30}, content);
    area->setWidget(content);
    // A box of rows that took a stop of its own (it shows the pointing hand).
    auto* panel = new Tile(&w);
    panel->setGeometry(350, 150, 200, 120);
    QPushButton* inPanel = w.button(QStringLiteral("in-panel"), {10, 10, 100, 30}, panel);
    w.showActive();

    const QList<QWidget*> met = walkRound(&w);
    const std::set<QWidget*> seen(met.begin(), met.end());
    const std::set<QWidget*> expected{first, tile, far, inPanel};
    EXPECT_EQ(seen, expected) << "stops met: " << met.size();
    EXPECT_EQ(met.size(), expected.size()) << "a stop was met twice in one round";
    ASSERT_TRUE(tabTo(&w, far));
    EXPECT_FALSE(far->visibleRegion().isEmpty()) << "the control reached is still scrolled away";
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

// The ring shows after a Tab and goes with a mouse press, wherever the click leaves the
// focus; the focus a click gave shows none, and the next Tab shows it again.
TEST(KeyboardFocusTest, TheRingFollowsTheLastInput) {
    FocusWindow w;
    QPushButton* a = w.button(QStringLiteral("a"), {20, 20, 100, 30});
    QPushButton* b = w.button(QStringLiteral("b"), {140, 20, 100, 30});
    QPushButton* c = w.button(QStringLiteral("c"), {260, 20, 100, 30});
    w.showActive();
    ASSERT_TRUE(tabTo(&w, a));
    ASSERT_TRUE(w.ringShown());
    EXPECT_TRUE(w.ring()->geometry().contains(QRect(a->pos(), a->size())));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    EXPECT_TRUE(b->hasFocus());
    EXPECT_FALSE(w.ringShown()) << "a click left a ring";
    // The focus a program gives after a click shows none either (a Tab reason from Qt included).
    c->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(w.ringShown());
    tab(&w);
    ASSERT_TRUE(w.ringShown());
    EXPECT_TRUE(w.ring()->geometry().contains(QRect(focused()->pos(), focused()->size())));
}

// A control that goes away by a click (hidden, disabled or deleted) leaves the focus
// with nobody: Space then presses nothing, and Tab goes on from where it was.
TEST(KeyboardFocusTest, AControlThatGoesAwayLeavesTheFocusWithNobody) {
    for (const char* how : {"hidden", "disabled", "deleted"}) {
        SCOPED_TRACE(how);
        FocusWindow w;
        QPushButton* before = w.button(QStringLiteral("before"), {20, 20, 100, 30});
        QPointer<QPushButton> going = w.button(QStringLiteral("going"), {140, 20, 100, 30});
        QPushButton* after = w.button(QStringLiteral("after"), {260, 20, 100, 30});
        QObject::connect(going, &QPushButton::clicked, going, [&, how] {
            if (QLatin1String(how) == QLatin1String("hidden")) going->hide();
            if (QLatin1String(how) == QLatin1String("disabled")) going->setEnabled(false);
            if (QLatin1String(how) == QLatin1String("deleted")) QTimer::singleShot(0, [&] { delete going.data(); });
        });
        QSignalSpy pressed(after, &QPushButton::clicked);
        w.showActive();
        ASSERT_TRUE(tabTo(&w, before));
        QTest::mouseClick(going, Qt::LeftButton, {}, going->rect().center());
        ASSERT_TRUE(waitUntil([&] { return !going || !going->isVisible() || !going->isEnabled(); }));
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
        EXPECT_NE(focused(), after) << "the focus went to a control nobody chose";
        EXPECT_FALSE(w.ringShown());
        QTest::keyClick(focused() ? focused() : &w, Qt::Key_Space);
        EXPECT_EQ(pressed.count(), 0);
        tab(&w);
        // A deleted control leaves no place to go on from: Tab starts again.
        EXPECT_EQ(focused(), going ? after : before);
        EXPECT_TRUE(w.ringShown());
    }
}

// The ring never lies over what covers its control, and never past the window's edge.
TEST(KeyboardFocusTest, TheRingStaysOffWhatCoversItsControlAndInsideTheWindow) {
    FocusWindow w;
    auto* page = new QWidget(&w);
    page->setGeometry(w.rect());
    QPushButton* under = w.button(QStringLiteral("under"), {20, 60, 200, 40}, page);
    QPushButton* atEdge = w.button(QStringLiteral("edge"), {500, 200, 100, 40}, page);
    auto* bar = new QWidget(&w);  // a bar floating over the page
    bar->setGeometry(0, 0, 600, 78);
    w.showActive();
    ASSERT_TRUE(tabTo(&w, under));
    ASSERT_TRUE(w.ringShown());
    const QRegion drawn = w.ring()->mask().isEmpty() ? QRegion(w.ring()->rect()) : w.ring()->mask();
    EXPECT_FALSE(drawn.translated(w.ring()->pos()).intersects(bar->geometry())) << "the ring lies over the bar";
    EXPECT_FALSE(drawn.isEmpty());
    ASSERT_TRUE(tabTo(&w, atEdge));
    EXPECT_TRUE(w.rect().contains(w.ring()->geometry())) << "the ring runs past the window's edge";
    EXPECT_EQ(w.ring()->geometry().right(), w.rect().right());
}

// A control reached by Tab comes out from under the bar that floats over its page, whatever
// the bar's height, also over a card that runs out past the window's edge (a strip scrolled
// sideways) with its top edge inside the bar's height.
TEST(KeyboardFocusTest, AControlReachedByTabScrollsOutFromUnderTheFloatingBar) {
    const struct {
        int barHeight;
        bool neighbour;
    } cases[] = {{78, false}, {110, false}, {110, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.barHeight << (c.neighbour ? ", neighbour" : ""));
        FocusWindow w;
        auto* area = new QScrollArea(&w);
        area->setGeometry(w.rect());
        auto* content = new QWidget;
        content->resize(580, 2000);
        QPushButton* top = w.button(QStringLiteral("top"), {20, 300, 100, 30}, content);
        if (c.neighbour) {
            // Stacked after the control, just below it, running out past the window's left edge.
            auto* card = new QWidget(content);
            card->setGeometry(-150, 340, 250, 200);
        }
        QPushButton* low = w.button(QStringLiteral("low"), {20, 1500, 100, 30}, content);
        area->setWidget(content);
        auto* bar = new QWidget(&w);
        bar->setGeometry(0, 0, 600, c.barHeight);
        w.showActive();
        ASSERT_TRUE(tabTo(&w, low));
        ASSERT_TRUE(tabTo(&w, top));  // Tab comes round to the first control, above the view
        const QRect seen(top->mapTo(&w, QPoint(0, 0)), top->size());
        EXPECT_GT(seen.top(), bar->geometry().bottom()) << "left under the bar at y " << seen.top();
    }
}

// A click that turns a stack to its next page leaves the focus with nobody (Qt would give it
// to the new page's first control, which Space would then press); the next Tab starts there.
// After a key the focus goes on to the new page.
TEST(KeyboardFocusTest, AStackTurnedByAClickLeavesTheFocusWithNobody) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Space" : "click");
        FocusWindow w;
        auto* stack = new QStackedWidget(&w);
        stack->setGeometry(0, 0, 600, 200);
        auto* first = new QWidget;
        auto* second = new QWidget;
        QPushButton* start = w.button(QStringLiteral("start"), {20, 20, 100, 30}, first);
        QPushButton* cancel = w.button(QStringLiteral("cancel"), {20, 20, 100, 30}, second);
        QPushButton* more = w.button(QStringLiteral("more"), {20, 60, 100, 30}, second);
        stack->addWidget(first);
        stack->addWidget(second);
        QObject::connect(start, &QPushButton::clicked, stack, [stack] { KeyboardFocus::showStackPage(stack, 1); });
        QSignalSpy cancels(cancel, &QPushButton::clicked);
        w.showActive();
        if (byKey) {
            ASSERT_TRUE(tabTo(&w, start));
            QTest::keyClick(start, Qt::Key_Space);
            EXPECT_EQ(focused(), cancel);
            continue;
        }
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        ASSERT_EQ(stack->currentWidget(), second);
        EXPECT_EQ(focused(), nullptr) << "the click gave the focus to " << focused()->objectName().toStdString();
        QTest::keyClick(&w, Qt::Key_Space);
        EXPECT_EQ(cancels.count(), 0) << "Space pressed a control nobody chose";
        tab(&w);
        EXPECT_EQ(focused(), cancel);
        tab(&w);
        EXPECT_EQ(focused(), more);
    }
}

// A control of several parts: one stop, the arrows walk its parts in reading order
// (right to left), the ring lies around the part, Enter and Space act on it.
TEST(KeyboardFocusTest, ArrowsWalkThePartsOfAControlAndEnterActsOnTheRingedOne) {
    FocusWindow w;
    auto* tabs = new Tile(&w);
    tabs->setFixedSize(300, 40);
    tabs->move(20, 20);
    // Three parts, the first at the right edge.
    KeyboardFocus::setParts(tabs, [tabs] {
        return QList<QRect>{QRect(200, 0, 100, 40), QRect(100, 0, 100, 40), QRect(0, 0, 100, 40)};
    });
    w.showActive();
    ASSERT_TRUE(tabTo(&w, tabs));
    EXPECT_EQ(KeyboardFocus::currentPart(tabs), 0);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(KeyboardFocus::currentPart(tabs), 1);
    ASSERT_TRUE(w.ringShown());
    EXPECT_LT(w.ring()->width(), 120) << "the ring lies around the whole control";
    EXPECT_TRUE(w.ring()->geometry().contains(QRect(tabs->mapTo(&w, QPoint(100, 0)), QSize(100, 40))));
    QTest::keyClick(tabs, Qt::Key_Return);
    ASSERT_EQ(tabs->releases.size(), 1);
    EXPECT_TRUE(QRect(100, 0, 100, 40).contains(tabs->releases.first()));
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);  // stays at the last part
    QTest::keyClick(tabs, Qt::Key_Space);
    ASSERT_EQ(tabs->releases.size(), 2);
    EXPECT_TRUE(QRect(0, 0, 100, 40).contains(tabs->releases.last()));
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(KeyboardFocus::currentPart(tabs), 1);
}

// An open layer holds the focus: it takes it, Tab and Shift+Tab stay inside it, nothing
// outside it (but its barrier) takes a click or Enter, and the focus goes back where it
// was when it closes.
TEST(KeyboardFocusTest, AnOpenLayerKeepsTheFocusAndTheClicks) {
    FocusWindow w;
    QPushButton* outside = w.button(QStringLiteral("outside"), {20, 20, 100, 30});
    QPushButton* beside = w.button(QStringLiteral("beside"), {140, 20, 100, 30});
    auto* barrier = new QPushButton(&w);
    barrier->setFocusPolicy(Qt::NoFocus);
    barrier->setGeometry(0, 100, 600, 300);
    auto* panel = new QWidget(&w);
    panel->setGeometry(100, 150, 300, 200);
    QPushButton* one = w.button(QStringLiteral("one"), {10, 10, 100, 30}, panel);
    QPushButton* two = w.button(QStringLiteral("two"), {10, 60, 100, 30}, panel);
    QSignalSpy outsideClicks(outside, &QPushButton::clicked);
    QSignalSpy barrierClicks(barrier, &QPushButton::clicked);
    w.showActive();
    ASSERT_TRUE(tabTo(&w, beside));
    OverlayLayer::of(&w)->openScope(panel, {barrier});
    EXPECT_TRUE(panel->isAncestorOf(focused()) || focused() == panel);
    QList<QWidget*> met;
    for (int i = 0; i < 5; ++i) {
        tab(&w);
        met.append(focused());
    }
    EXPECT_EQ(met, (QList<QWidget*>{one, two, one, two, one}));
    tab(&w, true);
    EXPECT_EQ(focused(), two);
    QTest::mouseClick(outside, Qt::LeftButton, {}, outside->rect().center());
    EXPECT_EQ(outsideClicks.count(), 0) << "a control under the open layer took a click";
    outside->setFocus(Qt::OtherFocusReason);  // a page control that takes the focus by itself
    EXPECT_NE(focused(), outside);
    QTest::keyClick(outside, Qt::Key_Return);
    EXPECT_EQ(outsideClicks.count(), 0);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(barrierClicks.count(), 1) << "the layer's own barrier takes no click";
    OverlayLayer::of(&w)->closeScope(panel);
    EXPECT_EQ(focused(), beside);
    QTest::mouseClick(outside, Qt::LeftButton, {}, outside->rect().center());
    EXPECT_EQ(outsideClicks.count(), 1);
}

// A question's card with its two buttons, "خیر" and "بله", for a dialog or sheet.
struct QuestionCard {
    QWidget* card;
    QPushButton* no;
    QPushButton* yes;
};
QuestionCard questionCard() {
    auto* card = new QWidget;
    auto* col = new QVBoxLayout(card);
    auto* no = new QPushButton(QStringLiteral("خیر"));
    auto* yes = new QPushButton(QStringLiteral("بله"));
    col->addWidget(no);
    col->addWidget(yes);
    return {card, no, yes};
}

// A dialog of the overlay layer is such a layer: Tab cycles over its buttons alone.
TEST(KeyboardFocusTest, TabCyclesInsideAnOpenDialog) {
    FocusWindow w;
    QPushButton* page = w.button(QStringLiteral("page"), {20, 20, 100, 30});
    w.showActive();
    ASSERT_TRUE(tabTo(&w, page));
    auto [card, no, yes] = questionCard();
    QFuture<QVariant> answer = showDialogOver(&w, card);
    ASSERT_TRUE(waitUntil([&] {
        OverlayEntry* entry = OverlayLayer::of(&w)->topEntry();
        return yes->isVisible() && entry && entry->shownFraction() >= 1.0;
    }));
    std::set<QWidget*> met;
    for (int i = 0; i < 6; ++i) {
        tab(&w);
        met.insert(focused());
    }
    EXPECT_EQ(met, (std::set<QWidget*>{no, yes}));
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(focused(), page) << "the focus did not go back where it was";
}

// A dialog or sheet takes the keys from the moment it opens: while it still fades or
// slides in, Tab and Shift+Tab walk its buttons (the dialog's wearing the ring).
TEST(KeyboardFocusTest, ALayerTakesTheKeysWhileItComesIn) {
    NavigationTimings slow = navigationTimings();
    slow.dialogEnterMs = slow.sheetEnterMs = 600000;  // still coming in when the test ends
    slow.playbackScale = 1.0;
    ScopedNavigationTimings keep(slow);
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "sheet" : "dialog");
        FocusWindow w;
        QPushButton* page = w.button(QStringLiteral("page"), {20, 20, 100, 30});
        w.showActive();
        ASSERT_TRUE(tabTo(&w, page));
        auto [card, no, yes] = questionCard();
        OverlayLayer* layer = OverlayLayer::of(&w);
        OverlayEntry* entry = sheet ? layer->showSheet(card) : layer->showDialog(card);
        ASSERT_TRUE(waitUntil([&] {
            return yes->isVisible() && entry->animation() && entry->animation()->state() == QAbstractAnimation::Running;
        }));
        ASSERT_LT(entry->shownFraction(), 0.5);
        EXPECT_TRUE(focused() && (focused() == entry || entry->isAncestorOf(focused())));
        tab(&w);
        EXPECT_EQ(focused(), no);
        EXPECT_TRUE(sheet || w.ringShown()) << "no ring on the fading dialog's first button";
        tab(&w);
        EXPECT_EQ(focused(), yes);
        tab(&w, true);
        EXPECT_EQ(focused(), no);
        QFuture<QVariant> answer = entry->result();
        QTest::keyClick(focused(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        EXPECT_EQ(focused(), page) << "the focus did not go back where it was";
    }
}

// A multi-line box that types tabs keeps its Tab; one set to move the focus lets it go.
TEST(KeyboardFocusTest, AMultiLineBoxKeepsTabOnlyWhenItTypesTabs) {
    FocusWindow w;
    auto* box = new QPlainTextEdit(&w);
    box->setGeometry(20, 20, 300, 100);
    QPushButton* next = w.button(QStringLiteral("next"), {20, 140, 100, 30});
    w.showActive();
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("\t"));
    box->clear();
    box->setTabChangesFocus(true);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(focused(), next);
    EXPECT_TRUE(box->toPlainText().isEmpty());
}

}  // namespace
