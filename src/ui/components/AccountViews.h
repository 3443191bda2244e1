#pragma once

#include "ui/components/CatalogueViews.h"
#include "ui/foundation/Theme.h"

#include <QColor>
#include <QMargins>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;
class ButtonBusyRing;

// Small views shared by the account and lists screens (plainLabel, from CatalogueViews, for their labels).

// A label showing an SVG asset tinted in one colour.
QLabel* accountIcon(const QString& asset, int size, const QColor& colour, QWidget* parent);

// A button in one of the account screens' looks. While busy it is disabled and
// shows a small spinner in place of its label.
class AccountButton : public QPushButton {
    Q_OBJECT
public:
    enum class Look { filled, outlined, text, grey, dark };

    AccountButton(const QString& label, Look look, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void setIcon(const QString& asset);

private:
    void applyLook();
    Look look_;
    QString label_;
    bool busy_ = false;
    ButtonBusyRing* spinner_ = nullptr;
};

// A rounded outlined card whose caption (an icon and a title) sits on its top
// border near the right edge; the border and icon take the given colours.
class CaptionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCaptionRise = 12;

    CaptionCard(const QString& caption, const QString& icon, QWidget* parent = nullptr);
    void setColours(const QColor& border, const QColor& icon);
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // Lays out the card's content (below the caption's rise).
    QWidget* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QString icon_;
    QColor border_ = theme::color(theme::kOnSurface, 51);
    QColor iconColour_ = theme::color(theme::kOnSurfaceMuted);
    QWidget* body_;
};
