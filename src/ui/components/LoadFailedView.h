#pragma once

#include <functional>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What a list or page shows when its content could not be loaded: never the
// empty text of a list (that would report a failure as "nothing there"), but
// the connection message and a retry.
class LoadFailedView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kDefaultText = QStringLiteral("ارتباط با سرور برقرار نشد");
    static inline const QString kRetryText = QStringLiteral("تلاش مجدد");

    // `compact` for a card inside a page (no icon, less room).
    explicit LoadFailedView(std::function<void()> onRetry, QString text = kDefaultText, bool compact = false,
                            QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    QPushButton* retryButton() const { return retry_; }

private:
    QLabel* text_;
    QPushButton* retry_;
};
