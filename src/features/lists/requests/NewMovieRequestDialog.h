#pragma once

#include <functional>
#include <QWidget>

class AccountButton;
class QLineEdit;
class QPlainTextEdit;

namespace lists {

class MyRequestsController;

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

}  // namespace lists
