#pragma once

#include <memory>
#include <QWidget>

class AccountButton;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace lists {

class BackArrowBar;
class TicketsController;

// The page that writes a new ticket: a subject, a message and the send button.
// Opened from the list of all tickets, a successful send closes the list too.
class NewTicketForm : public QWidget {
    Q_OBJECT
public:
    NewTicketForm(std::shared_ptr<TicketsController> controller, bool fromTicketsScreen, QWidget* parent = nullptr);
    ~NewTicketForm() override;

    TicketsController* controller() const { return controller_.get(); }
    bool fromTicketsScreen() const { return fromTicketsScreen_; }
    QLineEdit* subjectController() const { return subject_; }
    QPlainTextEdit* messageController() const { return message_; }
    AccountButton* sendButton() const { return send_; }
    BackArrowBar* appBar() const { return bar_; }

    // The send button's action.
    void submitTicketForm();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void clearTopBar();

    std::shared_ptr<TicketsController> controller_;
    bool fromTicketsScreen_;
    QVBoxLayout* outer_;
    BackArrowBar* bar_;
    QLineEdit* subject_;
    QPlainTextEdit* message_;
    AccountButton* send_;
};

}  // namespace lists
