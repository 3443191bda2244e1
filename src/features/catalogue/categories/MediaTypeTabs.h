#pragma once

#include <functional>
#include <QStringList>
#include <QWidget>

namespace catalogue {

// The three-part media type switch of the categories page.
class MediaTypeTabs : public QWidget {
    Q_OBJECT
public:
    MediaTypeTabs(QStringList labels, int selected, std::function<void(int)> onSelect, QWidget* parent = nullptr);
    void setSelected(int index);
    int selected() const { return selected_; }
    // The part of label i, in widget coordinates.
    QRectF partRect(int i) const;
    QSize sizeHint() const override { return {400, 45}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int partAt(const QPointF& pos) const;
    QStringList labels_;
    int selected_;
    std::function<void(int)> onSelect_;
    int pressed_ = -1;
};

}  // namespace catalogue
