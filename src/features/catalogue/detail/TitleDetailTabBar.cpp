/*
 * Draws a scrolling row of tabs and reports which one was tapped. The static list of tab maps
 * supplies texts and icons, and an item's position in that list is its index everywhere. An item
 * holds no selection state: on a left-button release it calls tapTab on the bar, which stores the
 * index, repaints the items and emits the signal. While painting, each item asks the bar for the
 * selected index and picks its colour, weight and icon from the answer.
 */
#include "features/catalogue/detail/TitleDetailTabBar.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace catalogue {

namespace {
constexpr int kHeight = 55;
constexpr int kIcon = 18;

QVariantMap tab(const QString& title, const QString& icon, const QString& active) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("icon"), icon}, {QStringLiteral("activeIcon"), active}};
}

class TabItem : public QWidget {
public:
    TabItem(int index, TitleDetailTabBar* bar, QWidget* parent) : QWidget(parent), index_(index), bar_(bar) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kHeight);
    }
    QSize sizeHint() const override {
        const QString title = titleDetailTabs()[index_].value(QStringLiteral("title")).toString();
        // Measured in the heavy weight of the selected state, so selecting a tab does not change
        // its hint. A title 60.2 wide gives 61 + 18 + 8 + 36 = 123.
        return {int(std::ceil(QFontMetricsF(uiFont(12, 900)).horizontalAdvance(title))) + kIcon + 8 + 36, kHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QVariantMap& t = titleDetailTabs()[index_];
        const bool on = bar_->selectedIndex() == index_;
        const QColor ink = on ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface, 138);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString title = t.value(QStringLiteral("title")).toString();
        const QFont font = uiFont(12, on ? 900 : 400);
        const double textW = QFontMetricsF(font).horizontalAdvance(title);
        const double total = kIcon + 8 + textW;
        // Text, gap and icon are centred as one group. At width 123 with a title 60.2 wide, total
        // is 86.2, start is 18.4 and the icon begins at 86.6.
        const double start = (width() - total) / 2.0;
        // Icon first in reading order: at the right.
        const QRectF icon(start + textW + 8, (height() - kIcon) / 2.0, kIcon, kIcon);
        drawTintedSvg(p, icon, t.value(on ? QStringLiteral("activeIcon") : QStringLiteral("icon")).toString(), ink);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(start, 0, textW + 1, height()), Qt::AlignCenter | Qt::TextSingleLine, title);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the item does nothing, so a press can be abandoned by dragging away.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) bar_->tapTab(index_);
    }

private:
    int index_;
    TitleDetailTabBar* bar_;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 24); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme::color(theme::kOnSurface, 30)); }
};
}  // namespace

const QList<QVariantMap>& titleDetailTabs() {
    // Built on the first call and kept, so references into it stay valid. The order matters beyond
    // this bar: TitleDetailScreen::makeTabBody chooses the body by the same index, 0 for downloads
    // up to 3 for similar titles.
    static const QList<QVariantMap> tabs = {
        tab(QStringLiteral("لینک دانلود"), QStringLiteral("assets/icons/downloads.svg"),
            QStringLiteral("assets/icons/downloads_bold.svg")),
        tab(QStringLiteral("تماشای آنلاین"), QStringLiteral("assets/icons/playonline.svg"),
            QStringLiteral("assets/icons/playonline_bold.svg")),
        tab(QStringLiteral("اطلاعات"), QStringLiteral("assets/icons/notepad.svg"),
            QStringLiteral("assets/icons/notepad_bold.svg")),
        tab(QStringLiteral("مطالب مشابه"), QStringLiteral("assets/icons/same.svg"),
            QStringLiteral("assets/icons/same_bold.svg")),
    };
    return tabs;
}

TitleDetailTabBar::TitleDetailTabBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The scroll area and its row are transparent so that the rounded box painted by the bar
    // beneath them stays visible.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget {background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);
    for (int i = 0; i < titleDetailTabs().size(); ++i) {
        // A divider goes before each item except the first: four tabs get three dividers.
        if (i > 0) layout->addWidget(new Divider(row), 0, Qt::AlignVCenter);
        auto* item = new TabItem(i, this, row);
        tabs_.append(item);
        layout->addWidget(item);
    }
    // The row is stretched to the viewport when it is narrower; this takes up the spare width so
    // the items keep to the leading side.
    layout->addStretch(1);
    scroll->setWidget(row);
    outer->addWidget(scroll);
}

QWidget* TitleDetailTabBar::tabAt(int index) const {
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

void TitleDetailTabBar::tapTab(int index) {
    // An index outside the row changes nothing and sends no signal.
    if (index < 0 || index >= tabs_.size()) return;
    // Stored before the repaint and the signal, since items and receivers may read
    // selectedIndex(). Tapping the tab already selected reports it again.
    selected_ = index;
    for (QWidget* t : tabs_) t->update();
    Q_EMIT tabSelected(index);
}

void TitleDetailTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::kOnSurface, 20), 1));
    p.setBrush(theme::color(theme::kSurface));
    // The half-pixel inset keeps the 1 px outline, centred on its path, inside the widget: at
    // height 55 it runs from 0.5 to 54.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace catalogue
