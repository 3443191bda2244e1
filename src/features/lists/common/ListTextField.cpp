/*
 * Applies direction, alignment, font, height and colours to a line edit that the caller has made
 * and keeps.
 */
#include "features/lists/common/ListTextField.h"

#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLineEdit>

namespace lists {

void styleListTextField(QLineEdit* field, int height) {
    field->setLayoutDirection(Qt::RightToLeft);
    field->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);  // the right edge, not the trailing one
    field->setFont(uiFont(14));
    field->setFixedHeight(height);
    // Both states have a 1 px border, so gaining focus changes its colour without shifting the
    // text.
    field->setStyleSheet(theme::styleSheet(
        u"QLineEdit{background:@surfaceInput;color:@onSurface;border:1px solid @onSurface/25;border-radius:12px;"
        "padding:0 14px;selection-background-color:@accent;}"
        "QLineEdit:focus{border:1px solid @accent;}"));
}

}  // namespace lists
