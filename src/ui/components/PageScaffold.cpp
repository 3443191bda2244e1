#include "ui/components/PageScaffold.h"

#include "ui/foundation/Theme.h"

#include <QScrollArea>
#include <QWidget>

QPalette fillWithPageBackground(QWidget* page) {
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme::color(theme::kBackground));
    page->setPalette(pal);
    return pal;
}

QScrollArea* makePageScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    return scroll;
}

void setSeeThroughContent(QScrollArea* scroll, QWidget* content) {
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}
