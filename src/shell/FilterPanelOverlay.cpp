/*
 * Holds a filter panel between setOpen(true) and setOpen(false). The panel is the widget that
 * createFilterPanel() supplies or else a simple one built here, and both report through the same
 * two callbacks. Neither callback path closes the overlay from here: the owner answers with
 * setOpen(false). One opacity effect on the whole overlay, driven by fade_, fades in whatever
 * panel it holds.
 */
#include "shell/FilterPanelOverlay.h"

#include "shell/MainShellTimings.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

FilterPanelOverlay::FilterPanelOverlay(QWidget* parent)
    : QWidget(parent), effect_(new QGraphicsOpacityEffect(this)),
      fade_(new ShellAnimationController(mainShellTimings().filterFadeMs, 0.0, this)) {
    setObjectName(QStringLiteral("filter-panel-overlay"));
    fade_->setCurve(QEasingCurve::Linear);
    effect_->setOpacity(0);
    setGraphicsEffect(effect_);
    connect(fade_, &ShellAnimationController::valueChanged, this, [this](double v) { effect_->setOpacity(v); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

void FilterPanelOverlay::place(const QRect& area, int bottomInset) {
    // An area of 1000 x 800 at the origin with no inset gives 960 x 530 at (20, 120).
    setGeometry(area.adjusted(20, 120, -20, -(bottomInset + 150)));
}

void FilterPanelOverlay::setOpen(bool open) {
    // The shell may repeat the state it is in; that must not build a second panel or restart the
    // fade.
    if (open == open_) return;
    open_ = open;
    if (open) {
        panel_ = buildPanel();
        layout()->addWidget(panel_);
        show();
        raise();
        fade_->forward();
    } else {
        delete panel_.data();
        // Set back without animation, so the next opening fades in from nothing again.
        fade_->setValue(0.0);
        hide();
    }
}

// The feature's advanced filter panel; a plain stand-in when none is provided.
QWidget* FilterPanelOverlay::buildPanel() {
    // The callbacks are handed to a widget made elsewhere, so they check that the overlay still
    // exists. They read onClose_ and onApply_ when called, which means handlers set after the
    // panel was built still count.
    QPointer<FilterPanelOverlay> self(this);
    if (QWidget* provided = createFilterPanel(
            [self] {
                if (self && self->onClose_) self->onClose_();
            },
            [self](const FilterQueryPairs& q) {
                if (self && self->onApply_) self->onApply_(q);
            })) {
        provided->setParent(this);
        return provided;
    }
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("advanced-filter-panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(theme::styleSheet(
        u"#advanced-filter-panel{background:@surface;border:1px solid @onSurface/20;border-radius:20px;}"));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(24, 24, 24, 24);
    auto* title = new QLabel(QStringLiteral("فیلتر پیشرفته"), panel);
    title->setFont(uiFont(20, 700));
    title->setStyleSheet(theme::styleSheet(u"color:@onSurface;"));
    col->addWidget(title);
    col->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("اعمال فیلتر"), panel);
    apply->setObjectName(QStringLiteral("filter-apply"));
    auto* close = new QPushButton(QStringLiteral("بستن"), panel);
    close->setObjectName(QStringLiteral("filter-close"));
    for (QPushButton* b : {apply, close}) {
        b->setFont(uiFont(15, 600));
        b->setFixedHeight(44);
        b->setCursor(Qt::PointingHandCursor);
    }
    apply->setStyleSheet(
        theme::styleSheet(u"QPushButton{color:@onSurface;background:@accent;border:none;border-radius:12px;}"));
    close->setStyleSheet(theme::styleSheet(
        u"QPushButton{color:@onSurface/180;background:@onSurface/20;border:none;border-radius:12px;}"));
    row->addWidget(apply);
    row->addWidget(close);
    col->addLayout(row);
    connect(apply, &QPushButton::clicked, this, [this] {
        if (onApply_) onApply_(FilterQueryPairs());
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    return panel;
}

}  // namespace shell
