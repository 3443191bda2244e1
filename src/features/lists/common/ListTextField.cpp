#include "features/lists/common/ListTextField.h"

#include "ui/foundation/ViewPaint.h"

#include <QLineEdit>

void styleListTextField(QLineEdit* field, int height) {
    field->setLayoutDirection(Qt::RightToLeft);
    field->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);  // the right edge, not the trailing one
    field->setFont(uiFont(14));
    field->setFixedHeight(height);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit{background:#232323;color:white;border:1px solid rgba(255,255,255,25);border-radius:12px;"
        "padding:0 14px;selection-background-color:#D32F2F;}"
        "QLineEdit:focus{border:1px solid #D32F2F;}"));
}
