/*
 * Holds a strip of items inside a scroll area, the strip growing with its items while the rail
 * keeps a fixed height. Items go into the strip's row layout and are also listed in items_ in the
 * order they were added. The end margins are worked out again on each resize and show.
 */
#include "ui/components/HorizontalRail.h"

#include "ui/foundation/ResponsiveLayout.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

HorizontalRail::HorizontalRail(int height, int spacing, std::optional<int> fixedInset, QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), strip_(new QWidget), fixedInset_(fixedInset) {
    setFixedHeight(height);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Transparent down to the strip, also under a page that carries a style sheet of its own.
    strip_->setObjectName(QStringLiteral("railStrip"));
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget { background: transparent; }"
                       " #railStrip { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    strip_->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip_);
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    // The strip always takes the size its row asks for, so adding an item widens it; together with
    // setWidgetResizable(false) this lets it outgrow the viewport and scroll.
    row->setSizeConstraint(QLayout::SetFixedSize);
    // The scroll area takes ownership of strip_, which was made without a parent.
    scroll_->setWidget(strip_);
    scroll_->setWidgetResizable(false);
    updateInset();
}

void HorizontalRail::addItem(QWidget* item) {
    items_.append(item);
    // The cast holds because the constructor gives the strip a QHBoxLayout. AlignTop keeps items
    // at their own height.
    static_cast<QHBoxLayout*>(strip_->layout())->addWidget(item, 0, Qt::AlignTop);
}

void HorizontalRail::updateInset() {
    const int inset = fixedInset_ ? *fixedInset_ : int(horizontalPaddingFor(this));
    strip_->layout()->setContentsMargins(inset, 0, inset, 0);
}

void HorizontalRail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateInset();
}

void HorizontalRail::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateInset();
}
