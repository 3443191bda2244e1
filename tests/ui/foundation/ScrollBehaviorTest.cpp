/*
 * Checks drag scrolling on scroll areas and the relayout on a changed pixel ratio.
 * AppScrollBehavior::install() covers widgets as a whole and is judged by which ones end up with
 * AppScrollPhysics; the drag and teardown tests apply the physics directly to one area. Scrolling
 * goes through Qt's QScroller on the viewport, which moves in steps over time, so the drag test
 * waits for the bar's value to change.
 */
#include "support/TestSupport.h"
#include "support/WaitsForPosted.h"
#include "support/WaitsForShownWindow.h"
#include "ui/foundation/AppScrollBehavior.h"
#include "ui/foundation/PixelRatioTracker.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

TEST(AppScrollBehaviorTest, AppliesToScrollAreasButNotToTextEditors) {
    AppScrollBehavior::install();
    AppScrollBehavior::install();  // once is enough
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    auto* list = new QListWidget;
    auto* editor = new QTextEdit;
    auto* optedOut = new QScrollArea;
    // Opts this one area out. It is set before the window is shown, since the outcome is checked
    // only after that.
    optedOut->setProperty("kavoroNoDragScroll", true);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    for (QWidget* w : {static_cast<QWidget*>(area), static_cast<QWidget*>(list), static_cast<QWidget*>(editor),
                       static_cast<QWidget*>(optedOut), static_cast<QWidget*>(combo)})
        layout->addWidget(w);
    window.show();
    ASSERT_TRUE(waitForShownWindow(&window));
    EXPECT_TRUE(AppScrollPhysics::isApplied(area));
    EXPECT_TRUE(AppScrollPhysics::isApplied(list));
    EXPECT_FALSE(AppScrollPhysics::isApplied(editor));
    EXPECT_FALSE(AppScrollPhysics::isApplied(optedOut));
    // Has to be asked before the next line, because QScroller::scroller() creates a scroller where
    // there is none.
    EXPECT_EQ(QScroller::hasScroller(area->viewport()), true);
    const auto props = QScroller::scroller(area->viewport())->scrollerProperties();
    EXPECT_EQ(
        props.scrollMetric(QScrollerProperties::VerticalOvershootPolicy).value<QScrollerProperties::OvershootPolicy>(),
        QScrollerProperties::OvershootAlwaysOn);
}

TEST(AppScrollBehaviorTest, MouseDragScrollsTheContent) {
    QScrollArea area;
    auto* content = new QLabel(QStringLiteral("tall"));
    content->setMinimumSize(200, 3000);
    area.setWidget(content);
    area.resize(240, 300);
    AppScrollPhysics::apply(&area);
    AppScrollPhysics::apply(&area);  // safe twice
    area.show();
    ASSERT_TRUE(waitForShownWindow(&area));
    QWidget* vp = area.viewport();
    // Starts low in the 300 pixel viewport: twenty moves of 10 upwards end at y 50, still inside
    // it.
    QPoint p(100, 250);
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    for (int i = 0; i < 20; ++i) {
        p.ry() -= 10;
        // Built by hand so that it names the left button as held, which is what makes the move a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
        ASSERT_TRUE(runUntilPostedWorkIsDelivered());
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    // Only 50 of the 200 pixels dragged are required, as part of the way goes to recognising the
    // drag.
    EXPECT_TRUE(waitUntil([&] { return area.verticalScrollBar()->value() > 50; }, 5000))
        << area.verticalScrollBar()->value();
}

// A child of the viewport that, as it goes with its scroll area, turns the wheel over the viewport: the area's
// scroll part is gone by then, and its fixes leave the event alone (the sanitizer build sees any touch).
class WheelWhileTornDown : public QWidget {
public:
    WheelWhileTornDown(QWidget* viewport, bool* accepted) : QWidget(viewport), accepted_(accepted) {}
    ~WheelWhileTornDown() override {
        // The viewport deletes its children from its own destructor, so the parent can still be
        // reached here as a plain QWidget.
        QWidget* viewport = parentWidget();
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        *accepted_ = wheel.isAccepted();
    }

private:
    // Not owned; it has to outlive the widget, which writes to it while being destroyed.
    bool* accepted_;
};

TEST(AppScrollBehaviorTest, AnAreaBeingTornDownIsLeftAlone) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Starts as true, so the final check passes only if the wheel was really sent and left
        // unaccepted.
        bool accepted = true;
        auto* area = new QScrollArea;
        area->setLayoutDirection(direction);
        auto* content = new QLabel(QStringLiteral("wide"));
        // Wider than the area but lower than its 140, so the content scrolls sideways only while
        // the wheel turns vertically.
        content->setMinimumSize(3000, 100);
        area->setWidget(content);
        area->resize(240, 140);
        AppScrollPhysics::apply(area);
        // Owned by the viewport, so deleting the area below is what runs its destructor and sends
        // the wheel.
        new WheelWhileTornDown(area->viewport(), &accepted);
        area->show();
        ASSERT_TRUE(waitUntil([&] { return area->horizontalScrollBar()->maximum() > 0; }));
        delete area;
        EXPECT_FALSE(accepted);
    }
}

TEST(PixelRatioTrackerTest, RelayoutsOnlyWhenTheRatioChanges) {
    auto* child = new QLabel(QStringLiteral("x"));
    PixelRatioTracker tracker(child);
    tracker.resize(200, 100);
    tracker.show();
    ASSERT_TRUE(waitForShownWindow(&tracker));
    EXPECT_EQ(tracker.child(), child);
    EXPECT_EQ(child->size(), tracker.size());
    const double start = tracker.recordedRatio();
    const int before = tracker.relayoutCount();
    // Giving the ratio already recorded must report no change and cause no relayout. Working from
    // the starting ratio keeps the test independent of the screen's scaling.
    EXPECT_FALSE(tracker.updateRatio(start));
    EXPECT_EQ(tracker.relayoutCount(), before);
    EXPECT_TRUE(tracker.updateRatio(start * 2));
    EXPECT_EQ(tracker.recordedRatio(), start * 2);
    EXPECT_EQ(tracker.relayoutCount(), before + 1);
}
