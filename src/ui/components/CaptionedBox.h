#pragma once

#include <QMargins>
#include <QSize>
#include <QWidget>

// Size limits of a captioned box (the box itself, not the caption above it).
struct BoxConstraints {
    QSize minimum{0, 0};
    QSize maximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

// A full-width outlined box (radius 20, thin light border, no fill) holding a
// child, with a caption set into its top border: the caption's top 15 px above
// the box and its right end 30 px from the box's right edge, on the page
// colour so that it interrupts the line. The widget reserves those 15 px above the box.
class CaptionedBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCaptionRise = 15;
    static constexpr int kCaptionRightInset = 30;

    CaptionedBox(QString caption, QString svgAsset, QWidget* child, QMargins padding = {},
                 BoxConstraints constraints = {}, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    QRectF boxRect() const;  // the outlined box
    QRectF captionRect() const;  // the caption chip over its top border
    const QString& caption() const { return caption_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QString svgAsset_;
    QWidget* child_;
    QSize minimum_;
};
