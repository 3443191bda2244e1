#pragma once

#include <QWidget>

namespace catalogue {

// A red disc holding a rank in Western digits.
class RankDisc : public QWidget {
public:
    RankDisc(qint64 rank, int size, int fontPx, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 rank_;
    int font_;
};

}  // namespace catalogue
