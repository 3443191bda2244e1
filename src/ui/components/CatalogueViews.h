#pragma once

#include "core/LatestRequest.h"
#include "ui/components/ParagraphView.h"
#include "ui/foundation/Theme.h"

#include <functional>
#include <QColor>
#include <QLayout>
#include <QLinearGradient>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// Small views the catalogue pages share. Every text that may come from the
// server is shown as plain text.

// A plain-text label in the interface font.
QLabel* plainLabel(const QString& text, double px, int weight, const QColor& colour, QWidget* parent = nullptr);

// A push button with a flat filled look; its label is plain text.
QPushButton* filledButton(const QString& text, const QColor& background, const QColor& foreground, int height,
                          QWidget* parent = nullptr);

// A round button with the white cross "assets/icons/close.svg" on a faint ground, `side` across.
QPushButton* circleCloseButton(int side, QWidget* parent = nullptr);

// A picture from the network (or an asset) cropped to fill its box (or shown
// whole inside it), with rounded corners or as a circle; a dark fill (or the
// fallback asset) until it arrives or when it cannot be had. A tint and a shade
// may lie over it, so that text drawn on top stays readable.
class RemotePicture : public QWidget {
    Q_OBJECT
public:
    enum class Fit { crop, whole };

    explicit RemotePicture(QWidget* parent = nullptr);

    void setAddress(const QString& address);  // network address or asset path
    void setFallbackAsset(const QString& asset);  // shown while empty or failed
    void setCornerRadius(double radius) {
        radius_ = radius;
        update();
    }
    // Only the two top corners rounded: a picture heading a rounded card.
    void setTopCornersOnly(bool topOnly) {
        topOnly_ = topOnly;
        update();
    }
    void setCircle(bool circle) {
        circle_ = circle;
        update();
    }
    void setFillColour(const QColor& colour) {
        fill_ = colour;
        update();
    }
    void setFit(Fit fit) {
        fit_ = fit;
        update();
    }
    // A flat colour over the fill and the picture.
    void setTint(const QColor& colour) {
        tint_ = colour;
        update();
    }
    // A gradient over everything, in the box's own coordinates (QGradient::ObjectMode: 0 to 1 across
    // and down), such as a dark foot under a title.
    void setShade(const QLinearGradient& shade) {
        shade_ = shade;
        shade_.setCoordinateMode(QGradient::ObjectMode);
        hasShade_ = true;
        update();
    }

    const QString& address() const { return address_; }
    const QString& fallbackAsset() const { return fallback_; }
    bool hasPicture() const { return !pixmap_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void request();
    QString address_;
    QString fallback_;
    QPixmap pixmap_;
    QPixmap fallbackPixmap_;
    double radius_ = 0;
    bool topOnly_ = false;
    bool circle_ = false;
    QColor fill_ = theme::color(theme::kSurfaceHigh);
    Fit fit_ = Fit::crop;
    QColor tint_ = Qt::transparent;
    QLinearGradient shade_;
    bool hasShade_ = false;
    bool requested_ = false;
    LatestRequest pictures_;
};

// One line of text shrunk (never grown) to fit the width it is given.
class FitTextLine : public QWidget {
    Q_OBJECT
public:
    FitTextLine(const QString& text, double px, int weight, const QColor& colour, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    // Centred by default; Qt::AlignLeading or Qt::AlignTrailing put it at a side of its row.
    void setAlignment(Qt::Alignment alignment) {
        alignment_ = alignment;
        update();
    }
    // The font size the text is drawn at for the current width.
    double fittedPixelSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    double px_;
    int weight_;
    QColor colour_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
};

// A fixed-size SVG icon tinted one colour.
class TintedIcon : public QWidget {
    Q_OBJECT
public:
    TintedIcon(const QString& asset, int size, const QColor& tint, QWidget* parent = nullptr);
    void setAsset(const QString& asset) {
        asset_ = asset;
        update();
    }
    void setTint(const QColor& tint) {
        tint_ = tint;
        update();
    }
    const QString& asset() const { return asset_; }
    const QColor& tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString asset_;
    QColor tint_;
};

// Removes and deletes every item and widget of a layout.

void clearLayout(QLayout* layout);

// A paragraph in the catalogue's terms: its font size in pixels, a line height factor and an alignment
// (Qt::AlignJustify, Qt::AlignHCenter or the text's start side).
class ParagraphText : public ParagraphView {
    Q_OBJECT
public:
    ParagraphText(const QString& text, double px, const QColor& colour, double lineHeight = 1.6,
                  Qt::Alignment alignment = Qt::AlignJustify, QWidget* parent = nullptr);
};
