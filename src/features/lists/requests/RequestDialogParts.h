#pragma once

#include "ui/foundation/Theme.h"

#include <QColor>
#include <QString>

class QWidget;

namespace lists {

// The pieces the movie request dialogs share.
namespace requestdialog {
inline const QColor kCaptionGrey(theme::color(theme::kNeutral));

// The dialog's dark rounded card with its faint border.
void paintFrame(QWidget* w);
// The dialog's title after its icon in accent red.
QWidget* heading(const QString& text, const QString& icon, QWidget* parent);
// A caption, with an optional icon before it.
QWidget* caption(const QString& text, const QString& icon, const QColor& colour, QWidget* parent);
}  // namespace requestdialog

}  // namespace lists
