#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace catalogue {

// The grey centred line a home rail shows in place of its cards, `height` high.
QLabel* railEmptyText(const QString& text, int height, QWidget* parent);

}  // namespace catalogue
