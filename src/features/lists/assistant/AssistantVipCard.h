#pragma once

#include <QWidget>

class AccountButton;

namespace lists {

// The invitation to buy a VIP subscription, shown to everyone who may not use
// the assistant; its button opens the plans page.
class AssistantVipCard : public QWidget {
    Q_OBJECT
public:
    explicit AssistantVipCard(QWidget* parent = nullptr);
    AccountButton* buyButton() const { return buy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AccountButton* buy_;
};

}  // namespace lists
