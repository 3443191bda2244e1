#pragma once

#include "core/LatestRequest.h"
#include "core/UserProfile.h"
#include "features/account/plans/SubscriptionPlan.h"

#include <functional>
#include <optional>
#include <QFuture>
#include <QObject>

namespace account {

class PlansService;
class UrlLauncher;

// State and operations of the plans page: the plans, the chosen one, an
// accepted discount code and the purchase that opens the payment page in the
// browser. A discount answer applies only to the plan and code it was asked
// for; the payment page opens only from an absolute http(s) address.
class PlansController : public QObject {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString&)>;
    struct Dependencies {
        PlansService* plans = nullptr;
        std::function<QFuture<std::optional<UserProfile>>()> fetchAccount;
        UrlLauncher* launcher = nullptr;  // nullptr: the desktop's
    };

    PlansController(Dependencies deps, MessageSink onMessage, QObject* parent = nullptr);

    const QList<SubscriptionPlan>& plans() const { return plans_; }
    bool loading() const { return loading_; }
    bool isLoading() const { return loading(); }
    qint64 daysLeft() const { return daysLeft_; }
    int selectedIndex() const { return selectedIndex_; }
    const QString& discountCode() const { return discountCode_; }
    int discountPercent() const { return discountPercent_; }
    bool isCheckingDiscount() const { return isCheckingDiscount_; }
    bool isBuying() const { return isBuying_; }

    void loadPlans();
    void selectPlan(int index);
    void applyDiscount(const QString& text);
    void buyPlan();
    // The chosen plan's price less the accepted discount; never negative.
    qint64 finalPrice() const;

Q_SIGNALS:
    void changed();

private:
    void message(const QString& text);

    Dependencies deps_;
    MessageSink onMessage_;
    QList<SubscriptionPlan> plans_;
    bool loading_ = true;
    qint64 daysLeft_ = 0;
    int selectedIndex_ = 0;
    QString discountCode_;
    int discountPercent_ = 0;
    bool isCheckingDiscount_ = false;
    bool isBuying_ = false;
    LatestRequest discountChecks_;  // dropped by every change of plan
};

}  // namespace account
