#pragma once

#include <QWidget>

// The heading pill of list pages: full width with the page side padding as
// its margins, the text centred in accent red, size 16, bold, on dark grey.
class PageTitle : public QWidget {
    Q_OBJECT
public:
    explicit PageTitle(QString text, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    QRectF pillRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
