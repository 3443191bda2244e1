#pragma once

#include "features/downloads/ui/DownloadTileIcons.h"

#include <QAbstractButton>
#include <QColor>

namespace downloads {

// A tile's round icon button (toggle, cancel), painted by itself: a tile is made
// for every task scrolled towards, and a button with a style sheet of its own
// costs each tile a style of its own to polish. Under the pointer it wears a
// faint circle; Tab reaches it and a click leaves the focus where it was.
class DownloadTileButton : public QAbstractButton {
    Q_OBJECT
public:
    DownloadTileButton(DownloadIcon icon, const QColor& color, int iconSize, int box, QWidget* parent = nullptr);

    void setDownloadIcon(DownloadIcon icon);
    DownloadIcon downloadIcon() const { return icon_; }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DownloadIcon icon_;
    QColor color_;
    int iconSize_;
};

}  // namespace downloads
