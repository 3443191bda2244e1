/*
 * Takes the items out of a layout one at a time, descending into nested layouts.
 */
#include "features/lists/common/LayoutReset.h"

#include <QLayout>
#include <QWidget>

namespace lists {

void clearLayoutLater(QLayout* layout) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearLayoutLater(inner);
        // takeAt passes ownership to the caller. A nested layout is its own item, so it has to be
        // emptied before this delete.
        delete item;
    }
}

}  // namespace lists
