/*
 * Builds the label that takes the place of an empty rail. The plain text format shows any markup
 * in the text literally, and a given parent owns the label.
 */
#include "features/catalogue/home/RailEmptyText.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>

namespace catalogue {

QLabel* railEmptyText(const QString& text, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(uiFont(14));
    label->setStyleSheet(theme::styleSheet(u"color: @onSurface/138; background: transparent;"));
    label->setFixedHeight(height);
    return label;
}

}  // namespace catalogue
