/*
 * Builds a row of a title chip, a stretch and an optional round button, and keeps its side padding
 * in step with the page. The padding is set once at construction and again each time
 * ResponsiveScope calls the listener. A click on the button goes straight to the callback given to
 * the constructor.
 */
#include "ui/components/HomeSectionHeader.h"

#include "ui/components/GradientTitleChip.h"
#include "ui/components/StyledButton.h"
#include "ui/foundation/ResponsiveLayout.h"
#include "ui/foundation/ResponsiveScope.h"
#include "ui/foundation/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>

namespace {
constexpr int kSeeAllSize = 35;
constexpr int kArrowSize = 20;

// The round see-all button: an accent-red ring around a forward arrow.
ButtonStyle seeAllStyle() {
    ButtonStyle s;
    s.shape = ButtonStyle::Shape::circle;
    s.border = theme::color(theme::kAccent);
    s.borderWidth = 1.5;
    s.inset = 1;
    s.foreground = theme::color(theme::kAccent);
    s.height = kSeeAllSize;
    s.icon = QStringLiteral("assets/icons/arrow_forward.svg");
    s.iconSize = kArrowSize;
    s.mirrorIconInRtl = true;
    return s;
}
}  // namespace

HomeSectionHeader::HomeSectionHeader(const QString& title, const QIcon& icon, const QString& svgAsset,
                                     std::function<void()> onSeeAll, QWidget* parent)
    : QWidget(parent), chip_(new GradientTitleChip(title, icon, svgAsset, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(chip_);
    row->addStretch(1);
    // Without a callback no button is made and seeAll_ stays null, so users of seeAllButton() must
    // check it.
    if (onSeeAll) {
        seeAll_ = new StyledButton(QString(), seeAllStyle(), this);
        seeAll_->setFixedSize(kSeeAllSize, kSeeAllSize);
        // The lambda keeps its own copy of the callback, since the parameter is gone once the
        // constructor returns.
        connect(seeAll_, &QAbstractButton::clicked, this, [onSeeAll] { onSeeAll(); });
        row->addWidget(seeAll_);
    }
    updatePadding();
    ResponsiveScope::listen(this, [this] { updatePadding(); });
}

void HomeSectionHeader::updatePadding() {
    // The cast drops any fraction, because layout margins are whole pixels.
    const int pad = int(horizontalPaddingFor(this));
    layout()->setContentsMargins(pad, 0, pad, 0);
}
