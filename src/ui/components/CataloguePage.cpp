/*
 * Hosts a screen's content in one scroll area and swaps it with a loading indicator. showContent
 * replaces the content, keeps the scroll offset and records the device type it was drawn for;
 * resizeEvent compares that record with the current type and queues a rerender when they differ.
 * The free functions build a grid, a message and a dropdown button for use in such content.
 */
#include "ui/components/CataloguePage.h"

#include "ui/components/CatalogueViews.h"
#include "ui/components/LoadingViews.h"
#include "ui/components/PageScaffold.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/ScrollController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

CataloguePage::CataloguePage(QWidget* parent) : TrackedScreenState(parent) {
    fillWithPageBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = makePageScrollArea(this);
    outer->addWidget(scroll_);
}

void CataloguePage::showLoadingPage() {
    // loading_ doubles as the flag that the indicator is up, so repeated calls add no second one.
    // The content is only hidden and keeps its scroll offset.
    if (loading_) return;
    scroll_->hide();
    loading_ = new PageLoadingIndicator(theme::color(theme::kAccent), this);
    layout()->addWidget(loading_);
    loading_->show();
}

void CataloguePage::showContent(QWidget* content) {
    delete loading_;
    loading_ = nullptr;
    // Read before the swap, because changing the content changes the scroll bar's range. It is set
    // again at the end, where Qt limits it to the new range, so shorter content stops at its own
    // end.
    const int offset = scroll_->verticalScrollBar()->value();
    // The style rule selects by object name, which keeps the transparent background from spreading
    // to child widgets; content without a name therefore needs one.
    if (content->objectName().isEmpty()) content->setObjectName(QStringLiteral("page-content"));
    content->setStyleSheet(QStringLiteral("#%1{background:transparent;}").arg(content->objectName()));
    // Taking the old widget out passes its ownership here; setWidget would otherwise delete it at
    // once.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(content);
    content_ = content;
    renderedFor_ = int(deviceTypeOf(this));
    // Deferred: the old content may hold the button whose tap led here.
    if (old) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    scroll_->show();
    if (isTrackedScreenInitialised() && scrollController()) scrollController()->attach(scroll_->verticalScrollBar());
    scroll_->verticalScrollBar()->setValue(offset);
}

void CataloguePage::resizeEvent(QResizeEvent* event) {
    TrackedScreenState::resizeEvent(event);
    // Drawn before it was placed under the window's scope: draw again for the real device type.
    if (content_ && renderedFor_ != int(deviceTypeOf(this)) && !rerenderQueued_) {
        // A burst of resize events queues a single redraw. It waits for the event loop, so the
        // content is not replaced in the middle of the resize.
        rerenderQueued_ = true;
        QPointer<CataloguePage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            self->rerenderQueued_ = false;
            // Checked again because the window may have returned to the device type already drawn
            // while the call was waiting.
            if (self->renderedFor_ != int(deviceTypeOf(self))) self->rerender();
        });
    }
}

QWidget* fixedCellGrid(const QList<QWidget*>& cells, int columns, int cellHeight, int columnGap, int rowGap,
                       QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(columnGap);
    grid->setVerticalSpacing(rowGap);
    // Keeps the division and remainder below from using zero.
    columns = std::max(1, columns);
    for (int i = 0; i < cells.size(); ++i) {
        cells[i]->setParent(box);
        cells[i]->setFixedHeight(cellHeight);
        // Cells fill row by row: with three columns, index 7 goes to row 2, column 1.
        grid->addWidget(cells[i], i / columns, i % columns);
    }
    // Columns without a cell get the same stretch, so two cells in a grid of three columns leave
    // the third free and do not spread over it.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    return box;
}

QWidget* centredMessage(const QString& text, double px, const QColor& colour, int minHeight) {
    auto* label = plainLabel(text, px, 400, colour);
    label->setObjectName(QStringLiteral("page-message"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(minHeight);
    return label;
}

namespace {
class DropdownBox : public QWidget {
public:
    DropdownBox(const QString& label, const QString& icon, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), label_(label), icon_(icon), onTap_(std::move(onTap)) {
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        // 48 px go to the two 12 px margins, the 16 px icon and its 8 px gap, and 12 are spare. A
        // label of 100 px asks for 160, and its text area is then 112.
        setMinimumWidth(int(QFontMetricsF(uiFont(13, 500)).horizontalAdvance(label)) + 60);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(theme::kOnSurface, 40), 1));
        p.setBrush(theme::color(theme::kSurfaceField));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(rtl ? 12 : width() - 28, 12, 16, 16);
        drawTintedSvg(p, icon, icon_, theme::color(theme::kOnSurface));
        p.setFont(uiFont(13, 500));
        p.setPen(theme::color(theme::kOnSurface));
        const QRectF text = rtl ? QRectF(36, 0, width() - 48, height()) : QRectF(12, 0, width() - 48, height());
        // The side is already chosen from the layout direction; AlignAbsolute stops Qt from
        // mirroring it a second time.
        p.drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), label_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Letting go outside the box cancels the tap, and an empty callback is allowed.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
    }

private:
    QString label_;
    QString icon_;
    std::function<void()> onTap_;
};
}  // namespace

QWidget* dropdownButton(const QString& label, std::function<void()> onTap, QWidget* parent, const QString& icon) {
    auto* box = new DropdownBox(label, icon, std::move(onTap), parent);
    box->setProperty("iconAsset", icon);  // what the box draws, for those who check it
    return box;
}
