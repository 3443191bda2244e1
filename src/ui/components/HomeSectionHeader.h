#pragma once

#include <functional>
#include <QIcon>
#include <QWidget>

class GradientTitleChip;
class QAbstractButton;

// A section header of the home feed and the title rails: the gradient title
// chip (with an icon or an SVG asset) at the start and, when onSeeAll is given,
// a round see-all button at the end; padded by the page side padding.
class HomeSectionHeader : public QWidget {
    Q_OBJECT
public:
    HomeSectionHeader(const QString& title, const QIcon& icon = {}, const QString& svgAsset = {},
                      std::function<void()> onSeeAll = {}, QWidget* parent = nullptr);

    GradientTitleChip* titleChip() const { return chip_; }
    QAbstractButton* seeAllButton() const { return seeAll_; }

private:
    void updatePadding();
    GradientTitleChip* chip_;
    QAbstractButton* seeAll_ = nullptr;
};
