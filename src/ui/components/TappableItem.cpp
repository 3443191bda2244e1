/*
 * Provides the parts of a menu panel: a row that calls back on a left release, a title label and a
 * scroll area. The two make functions return widgets owned by the parent they are given.
 */
#include "ui/components/TappableItem.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

TappableItem::TappableItem(QString label, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), onTap_(std::move(onTap)) {
    setObjectName(label_);
    setCursor(Qt::PointingHandCursor);
}

void TappableItem::mouseReleaseEvent(QMouseEvent* event) {
    // An empty callback is allowed and makes the row do nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

QLabel* makeMenuTitle(const QString& text, int pixelSize, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setFont(uiFont(pixelSize, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@accent;background:transparent;"));
    // AlignLeading follows the layout direction, so the title moves sides with it.
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return title;
}

QScrollArea* makeMenuScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget is a child of the viewport, itself a child of the scroll area, hence the
    // two steps in the selector.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    return scroll;
}
