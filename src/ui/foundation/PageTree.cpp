/*
 * Flags a page with a dynamic property and looks for it up the parent chain, so the page's
 * descendants count as leaving too.
 */
#include "ui/foundation/PageTree.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kLeavingProperty = "kavoroLeavingPageTree";
}  // namespace

void markLeavingPageTree(QWidget* page) {
    if (page) page->setProperty(kLeavingProperty, true);
}

bool isLeavingPageTree(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kLeavingProperty).toBool()) return true;
    return false;
}
