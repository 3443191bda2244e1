#pragma once

#include <QString>
#include <QWidget>

class AccountButton;
class QLabel;

// What a page that needs the account shows once the session is gone: pages of
// the account are reached only with a session, so a missing one is an expired
// login. Says so and offers the login, never a connection failure and a retry.
class SessionExpiredView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kText =
        QStringLiteral("ورود شما منقضی شده است. برای دیدن حساب کاربری دوباره وارد شوید.");
    static inline const QString kLoginText = QStringLiteral("ورود به حساب");

    explicit SessionExpiredView(QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    AccountButton* loginButton() const { return login_; }

private:
    QLabel* text_;
    AccountButton* login_;
};
