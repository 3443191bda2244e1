#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows that wrap, each row centred (or starting at the
// reading start), with fixed gaps; in a right-to-left widget the first item is
// on the right; inside its margins.
class CentredFlowLayout : public QLayout {
public:
    explicit CentredFlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    // Rows start at the reading start instead of being centred.
    void setRowsFromStart(bool fromStart) {
        fromStart_ = fromStart;
        invalidate();
    }
    ~CentredFlowLayout() override;
    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Margins included.
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    int arrange(const QRect& rect, bool apply) const;
    // The layouts above ask the same width several times per pass: the rows of a
    // long run of items are counted once per width until an item changes.
    mutable int hfwWidth_ = -1;
    mutable int hfwHeight_ = 0;
    QList<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
    bool fromStart_ = false;
};
