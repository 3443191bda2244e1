#pragma once

#include <QString>
#include <QWidget>

namespace catalogue {

// The rank of a top-ten card: an accent-red disc with a soft shadow and the
// 1-based position in Persian digits; it never takes a tap.
class TopTenBadge : public QWidget {
public:
    static constexpr int kSize = 34;
    static constexpr int kShadowMargin = 6;

    TopTenBadge(int rank, QWidget* card);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace catalogue
