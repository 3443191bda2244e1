#pragma once

#include <QString>

class QLabel;
class QWidget;

// The grey centred line a home rail shows in place of its cards, `height` high.
QLabel* railEmptyText(const QString& text, int height, QWidget* parent);
