#pragma once

#include "features/lists/help/HelpContentService.h"

#include <functional>
#include <QPointer>
#include <QWidget>

class ParagraphView;
class QLabel;
class QVariantAnimation;

namespace lists {

// One question or rule: a card whose heading opens and closes its answer on a
// tap. The card's border and the answer's height follow over a short ease-out.
class HelpItemTile : public QWidget {
    Q_OBJECT
public:
    HelpItemTile(const HelpItem& item, bool expanded, std::function<void()> onToggle, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    // Animates to the new state (nothing when it is the current one).
    void setExpanded(bool expanded);
    QLabel* headingLabel() const { return heading_; }
    ParagraphView* bodyView() const { return body_; }
    // The shown share of the answer, 0 closed .. 1 open.
    double openFraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyState();
    void applyFraction();

    bool expanded_;
    double fraction_;
    std::function<void()> onToggle_;
    QLabel* heading_;
    QLabel* arrow_;
    QWidget* bodyBox_;
    ParagraphView* body_;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace lists
