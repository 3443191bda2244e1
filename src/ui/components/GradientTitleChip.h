#pragma once

#include <QIcon>
#include <QWidget>

// The title chip of home sections and the comments box: as wide as its
// content, a gradient from the accent red (left) to a dark red (right), an
// optional white icon (the SVG asset wins over the icon) and a bold white title.
class GradientTitleChip : public QWidget {
    Q_OBJECT
public:
    explicit GradientTitleChip(QString title, QIcon icon = {}, QString svgAsset = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    const QString& title() const { return title_; }
    bool showsIcon() const { return !svgAsset_.isEmpty() || !icon_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QIcon icon_;
    QString svgAsset_;
};
