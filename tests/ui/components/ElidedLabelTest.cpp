#include "ui/components/ElidedLabel.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "support/WaitsForShownWindow.h"

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QWidget>

namespace {

const QString kName =
    QStringLiteral("فهرست فیلم‌های دیدنی سال برای شب‌های زمستان");

// In a row of the given width, beside a fixed neighbour, as a card lays out a name.
struct Row {
    explicit Row(int width, Qt::TextElideMode mode = Qt::ElideRight) {
        window.setLayoutDirection(Qt::RightToLeft);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        label = elidedLabel(kName, 14, 700, Qt::white, &window);
        label->setElideMode(mode);
        row->addWidget(label, 1);
        auto* neighbour = new QWidget(&window);
        neighbour->setFixedSize(40, 20);
        row->addWidget(neighbour);
        window.resize(width, 60);
        window.show();
        EXPECT_TRUE(waitForShownWindow(&window));
    }
    QWidget window;
    ElidedLabel* label;
};

TEST(ElidedLabel, EndsInAnEllipsisOnlyWhileTheTextDoesNotFit) {
    const double whole = QFontMetricsF(elidedLabel(kName, 14, 700, Qt::white)->font()).horizontalAdvance(kName);
    struct Case {
        int width;
        bool cut;
    } cases[] = {{int(whole) + 80, false}, {160, true}, {60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Row row(c.width);
        ElidedLabel* label = row.label;
        EXPECT_EQ(label->fullText(), kName);
        EXPECT_EQ(label->isElided(), c.cut);
        if (c.cut) {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
            // The start of the name in whole letters (the joiner Qt puts before the dots keeps
            // the last letter's joined form).
            QString start = label->text();
            start.remove(QChar(0x2026)).remove(QChar(0x200D));
            EXPECT_TRUE(kName.startsWith(start.trimmed())) << label->text().toStdString();
        } else {
            EXPECT_EQ(label->text(), kName);
        }
        // What is shown fits the box the layout gave it, and the box holds the font's full line.
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), label->contentsRect().width() + 0.5);
        EXPECT_GE(label->height(), int(QFontMetricsF(label->font()).height()));
    }
}

// A label elided while its row was narrow shows the whole text once the row is wide again.
TEST(ElidedLabel, WidensBackToTheWholeText) {
    Row row(160);
    ASSERT_TRUE(row.label->isElided());
    row.window.resize(900, 60);
    ASSERT_TRUE(waitForSettledWindow(&row.window));
    EXPECT_EQ(row.label->text(), kName);
    row.label->setFullText(QStringLiteral("کوتاه"));
    EXPECT_EQ(row.label->text(), QStringLiteral("کوتاه"));
}

// A path keeps both of its ends.
TEST(ElidedLabel, APathLosesItsMiddle) {
    const QString path = QStringLiteral("/home/user/Downloads/Kavoro/Series/Winter Kings/Season 2");
    Row row(200, Qt::ElideMiddle);
    row.label->setFullText(path);
    ASSERT_TRUE(row.label->isElided());
    const QString shown = row.label->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("2")));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

}  // namespace
