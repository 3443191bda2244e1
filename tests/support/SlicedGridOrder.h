#pragma once

#include <gtest/gtest.h>
#include <QList>
#include <QRect>
#include <QWidget>

// Checks that `cells` lie in a right-to-left reading order within the width of
// `area` (both in `view`'s coordinates): along a row from the right, rows one
// under another, none overlapping, each visible in `view`.
inline void expectRightToLeftGridOrder(const QList<QWidget*>& cells, QWidget* view, const QRect& area) {
    auto rectOf = [view](QWidget* w) { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); };
    for (int i = 0; i < cells.size(); ++i) {
        const QRect r = rectOf(cells[i]);
        EXPECT_TRUE(cells[i]->isVisibleTo(view)) << i;
        EXPECT_GT(r.height(), 0) << i;
        EXPECT_GE(r.left(), area.left()) << i;
        EXPECT_LE(r.right(), area.right()) << i;
        if (i == 0) continue;
        const QRect before = rectOf(cells[i - 1]);
        EXPECT_FALSE(r.intersects(before)) << i;
        if (r.top() == before.top()) {
            EXPECT_LT(r.right(), before.left()) << i;
        } else {
            EXPECT_GT(r.top(), before.bottom()) << i;
        }
    }
}
