/*
 * Draws and builds the common parts of the request dialogs: the card frame, and rows made of an
 * icon and a label. The functions keep no state; each row is a new widget owned by the parent
 * passed in, and the caller only has to place it in a layout.
 */
#include "features/lists/requests/RequestDialogParts.h"

#include "ui/components/AccountViews.h"
#include "ui/foundation/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace lists {

namespace requestdialog {
namespace {
const QColor kDialog(theme::color(theme::kSurface));
}  // namespace

void paintFrame(QWidget* w) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::kOnSurface, 20), 1));
    p.setBrush(kDialog);
    // The one-pixel pen is centred on the path, so the half-pixel inset keeps the whole stroke
    // inside: at width 460 the path runs from 0.5 to 459.5.
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 25, 25);
}

QWidget* heading(const QString& text, const QString& icon, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(accountIcon(icon, 22, theme::color(theme::kAccent), box));
    row->addWidget(plainLabel(text, 17, 700, theme::color(theme::kOnSurface), box));
    row->addStretch(1);
    return box;
}

QWidget* caption(const QString& text, const QString& icon, const QColor& colour, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Without an icon no widget is added, so the text starts at the edge with no gap before it.
    if (!icon.isEmpty()) row->addWidget(accountIcon(icon, 16, colour, box));
    row->addWidget(plainLabel(text, 13, 700, colour, box));
    row->addStretch(1);
    return box;
}
}  // namespace requestdialog

}  // namespace lists
