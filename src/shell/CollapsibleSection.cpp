/*
 * Opens and closes by animating the widget's maximum height, and signals after each height change.
 */
#include "shell/CollapsibleSection.h"

#include "ui/foundation/ShellAnimationController.h"

#include <QVBoxLayout>

namespace shell {

CollapsibleSection::CollapsibleSection(int openHeight, int durationMs, QWidget* parent)
    : QWidget(parent), entries_(new QVBoxLayout(this)), anim_(new ShellAnimationController(durationMs, 0.0, this)),
      openHeight_(openHeight) {
    entries_->setContentsMargins(0, 0, 0, 0);
    entries_->setSpacing(0);
    setMaximumHeight(0);
    anim_->setCurve(ShellAnimationController::easeInOut());
    connect(anim_, &ShellAnimationController::valueChanged, this, [this] {
        // With openHeight_ 200 and a curved value of 0.25, the limit is 50 px.
        setMaximumHeight(qRound(openHeight_ * anim_->curved()));
        Q_EMIT stepped();
    });
}

void CollapsibleSection::toggle() {
    // Flips before the animation runs, so isExpanded() reports the target state.
    expanded_ = !expanded_;
    expanded_ ? anim_->forward() : anim_->reverse();
}

}  // namespace shell
