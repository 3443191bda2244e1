#pragma once

#include "features/account/login/LoginController.h"

#include <QPointer>
#include <QWidget>

class AccountButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace account {

// The fixed background of the login screen: three decorative shapes.
class AuthBackground : public QWidget {
    Q_OBJECT
public:
    explicit AuthBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The chat-bot login page, pushed on the root navigator with a fade. It is not
// a tracked page. Each push makes a new controller; closing the page in any way
// ends its timers. A return to the client while a fast login waits asks the
// server at once.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit LoginScreen(LoginController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit LoginScreen(LoginController* controller, QWidget* parent = nullptr);
    ~LoginScreen() override;

    LoginController* controller() const { return controller_; }
    QLineEdit* telegramIdField() const { return telegramIdField_; }
    QLineEdit* codeField() const { return codeField_; }
    QWidget* backButton() const { return back_; }
    QStackedWidget* stepViews() const { return steps_; }
    QWidget* countdownRow() const { return countdownRow_; }
    AccountButton* resendButton() const { return resend_; }
    AccountButton* sendButton() const { return send_; }
    AccountButton* verifyButton() const { return verify_; }
    AccountButton* fastLoginButton() const { return fastLogin_; }
    AccountButton* codeLoginButton() const { return codeLogin_; }
    AccountButton* cancelFastLoginButton() const { return cancelFast_; }
    AccountButton* editIdButton() const { return editId_; }
    bool resumeCheckRunning() const { return resumeCheckRunning_; }

    // The application became active again (or not): a waiting fast login checks once.
    void onLoginLifecycleChange(Qt::ApplicationState state);
    // Closes the screen; a notice the login left is then shown on the page below.
    void closeLoginIfMounted();
    void showLoginError(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    LoginScreen(LoginController* controller, LoginController::Dependencies deps, QWidget* parent);
    void attachController(LoginController* controller);
    void buildSteps();
    QWidget* buildInitialStep();
    QWidget* buildPollingStep();
    QWidget* buildUsernameStep();
    QWidget* buildCodeStep();
    void refresh();
    void onBack();

    LoginController* controller_ = nullptr;
    AuthBackground* background_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QStackedWidget* steps_ = nullptr;
    QWidget* back_ = nullptr;
    QLineEdit* telegramIdField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
    QLabel* usernameHint_ = nullptr;
    QLabel* codeHint_ = nullptr;
    QWidget* countdownRow_ = nullptr;
    QLabel* countdownText_ = nullptr;
    AccountButton* resend_ = nullptr;
    AccountButton* send_ = nullptr;
    AccountButton* verify_ = nullptr;
    AccountButton* fastLogin_ = nullptr;
    AccountButton* codeLogin_ = nullptr;
    AccountButton* cancelFast_ = nullptr;
    AccountButton* editId_ = nullptr;
    bool resumeCheckRunning_ = false;
    QString landingNotice_;  // shown once this screen has closed
};

}  // namespace account
