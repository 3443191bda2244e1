#pragma once

#include "features/account/plans/PlansController.h"
#include "ui/components/TextFieldScreenState.h"

#include <QList>

class AccountButton;
class CaptionCard;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace account {

// The payment-method choice: a label and a square box that fills when chosen.
class PaymentMethodOption : public QWidget {
    Q_OBJECT
public:
    PaymentMethodOption(const QString& label, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr);
    bool isChosen() const { return chosen_; }
    double fill() const { return fill_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Box;
    bool chosen_;
    double fill_;
    std::function<void()> onTap_;
};

// Buying or extending the subscription: the days left, the plans, the payment
// method, a discount code and the pay button, which opens the payment page in
// the browser.
class PlansScreen : public TextFieldScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit PlansScreen(PlansController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit PlansScreen(PlansController* controller, QWidget* parent = nullptr);
    ~PlansScreen() override;

    PageDescriptor pageDescriptor() const override;

    PlansController* controller() const { return controller_; }
    QWidget* loadingView() const { return loading_; }
    QLabel* daysText() const { return days_; }
    QList<QWidget*> planTiles() const { return tiles_; }
    AccountButton* applyButton() const { return apply_; }
    AccountButton* payButton() const { return pay_; }
    QLabel* discountLine() const { return discountLine_; }
    PaymentMethodOption* cryptoOption() const { return crypto_; }

    // A tap on plan tile `index`: a different plan empties the code field first.
    void tapPlan(int index);

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void refresh();
    void rebuildTiles();

    PlansController* controller_;
    PlansController::Dependencies deps_;
    QWidget* loading_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QLabel* days_ = nullptr;
    QVBoxLayout* tilesLayout_ = nullptr;
    QList<QWidget*> tiles_;
    int tilesFor_ = -1;
    AccountButton* apply_ = nullptr;
    AccountButton* pay_ = nullptr;
    QLabel* discountLine_ = nullptr;
    PaymentMethodOption* crypto_ = nullptr;
};

}  // namespace account
