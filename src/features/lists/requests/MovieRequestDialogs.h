#pragma once

#include "core/MovieRequest.h"

#include <functional>
#include <QWidget>

class AccountButton;
class MyRequestsController;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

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

// Writing a new request: a subject, a text, cancel and submit. While a request
// is being sent neither button works and the dialog cannot be dismissed.
class NewMovieRequestDialog : public QWidget {
    Q_OBJECT
public:
    NewMovieRequestDialog(MyRequestsController* controller, std::function<void()> onSubmit, QWidget* parent = nullptr);
    QLineEdit* subjectField() const { return subject_; }
    QPlainTextEdit* textField() const { return text_; }
    AccountButton* cancelButton() const { return cancel_; }
    AccountButton* submitButton() const { return submit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    MyRequestsController* controller_;
    QLineEdit* subject_;
    QPlainTextEdit* text_;
    AccountButton* cancel_;
    AccountButton* submit_;
};
