#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

// Paints the soft shadow or glow around a widget outside the widget's own
// rectangle, in a sibling that lets every press through. The widget itself then
// covers only what can be tapped, so a transparent margin never catches a click
// meant for the page below.
//
// The underlay follows its owner: geometry (the owner's plus `margin` on every
// side), visibility and stacking (always right under the owner). It paints with
// `paint`, given the owner's rectangle in the underlay's coordinates; the owner
// calls update() on it when what it paints changes.
class ShadowUnderlay : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF& ownerRect)>;

    ShadowUnderlay(QWidget* owner, int margin, Paint paint);

    QWidget* owner() const { return owner_; }
    int margin() const { return margin_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> owner_;
    int margin_;
    Paint paint_;
};
