#pragma once

#include "core/MovieRequest.h"

#include <functional>
#include <QWidget>

class AccountButton;
class QLabel;

namespace lists {

// The whole of one request: its subject, its text and the administrators' reply.
class MovieRequestDetailsDialog : public QWidget {
    Q_OBJECT
public:
    explicit MovieRequestDetailsDialog(const MovieRequest& request, QWidget* parent = nullptr);
    // nullptr when the request has no (or an empty) reply.
    QLabel* replyLabel() const { return reply_; }
    AccountButton* backButton() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* reply_ = nullptr;
    AccountButton* back_;
};

}  // namespace lists
