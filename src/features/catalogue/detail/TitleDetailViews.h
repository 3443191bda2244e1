#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace catalogue {

// The box free accounts see in place of the two links tabs, made in `parent`; its button opens the plans page.
QWidget* vipRequiredBox(QWidget* parent);

// A section of the title page that is not here yet: a titled, empty card.
QWidget* titleSectionPlaceholder(const QString& title, const QString& objectName, QWidget* parent = nullptr);

// The page's error view: an icon, the text and a retry button.
QWidget* titleDetailErrorView(std::function<void()> onRetry);

}  // namespace catalogue
