#pragma once

#include <functional>
#include <QString>
#include <QWidget>

// The pill of the filter and sort rows: 42 high, radius 12, a dark fill with a
// faint border, the SVG icon (18 x 18, white), 8 px and the bold white label
// (13), centred; a tap anywhere runs onTap.
class FilterSortButton : public QWidget {
    Q_OBJECT
public:
    FilterSortButton(QString icon, QString label, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& icon() const { return icon_; }
    const QString& label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString icon_;
    QString label_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

QWidget* buildFilterSortButton(const QString& icon, const QString& label, std::function<void()> onTap,
                               QWidget* parent = nullptr);
