#include "shell/UserDashboardMenu.h"

#include "ui/components/TappableItem.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kSettingsGroup = QStringLiteral("تنظیمات");
const QString kLogout = QStringLiteral("خروج");

class DashboardEntry : public TappableItem {
public:
    DashboardEntry(QString label, bool indented, std::function<void()> onTap, std::function<bool()> selected, QWidget* parent)
        : TappableItem(std::move(label), std::move(onTap), parent), indented_(indented), selected_(std::move(selected)) {
        setFixedHeight(indented ? 38 : 42);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = selected_();
        const bool logout = label_ == kLogout;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::kAccent));
            p.drawRoundedRect(QRectF(rect()).adjusted(0, 3, 0, -3), 12, 12);
        }
        p.setFont(uiFont(indented_ ? 14 : 15, on ? 700 : 500));
        p.setPen(on ? QColor(Qt::white) : logout ? theme::color(theme::kAccent) : QColor(255, 255, 255, indented_ ? 0x99 : 0xCC));
        p.drawText(rect().adjusted(12, 0, indented_ ? -34 : -16, 0), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label_);
    }

private:
    bool indented_;
    std::function<bool()> selected_;
};

} // namespace

const QStringList& UserDashboardMenu::entryLabels() {
    static const QStringList labels = {
        QStringLiteral("داشبورد"),          QStringLiteral("ویرایش اطلاعات"),   kSettingsGroup,
        QStringLiteral("تنظیمات اعلانات"),  QStringLiteral("تنظیمات دانلود"),   QStringLiteral("تنظیمات پخش کننده"),
        QStringLiteral("اشتراک"),           QStringLiteral("لیست تماشا"),       QStringLiteral("لیست پخش من"),
        QStringLiteral("لیست دنبال شده ها"), QStringLiteral("نظرات من"),         QStringLiteral("درخواست های من"),
        kLogout,
    };
    return labels;
}

UserDashboardMenu::UserDashboardMenu(ShellAnimationController* slideAnimation,
                                     std::function<void(const QString&)> onSelect, const QString& selected,
                                     QWidget* parent)
    : QWidget(parent), slide_(slideAnimation), onSelect_(std::move(onSelect)), selected_(selected) {
    setObjectName(QStringLiteral("user-dashboard-menu"));
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 90, 20, 24);
    col->setSpacing(0);
    col->addWidget(makeMenuTitle(QStringLiteral("منو کاربر"), 22, this));
    col->addSpacing(24);

    QScrollArea* scroll = makeMenuScrollArea(this);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    bool inGroup = false;
    for (const QString& label : entryLabels()) {
        if (label == kSettingsGroup) {
            auto* header = new QLabel(label, content);
            header->setObjectName(label);
            header->setFont(uiFont(15, 700));
            header->setStyleSheet(QStringLiteral("color:rgba(255,255,255,204);background:transparent;padding-right:16px;"));
            header->setFixedHeight(40);
            header->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            list->addWidget(header);
            inGroup = true;
            continue;
        }
        const bool indented = inGroup && label.startsWith(kSettingsGroup);
        if (!indented) inGroup = false;
        list->addWidget(new DashboardEntry(label, indented, [this, label] { select(label); },
                                           [this, label] { return selected_ == label; }, content));
    }
    list->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);

    if (slide_)
        connect(slide_, &ShellAnimationController::valueChanged, this, [this] {
            if (parentWidget()) place(parentWidget()->rect());
        });
}

void UserDashboardMenu::setSelected(const QString& label) {
    if (label == selected_) return;
    selected_ = label;
    for (QWidget* w : findChildren<QWidget*>()) w->update();
}

void UserDashboardMenu::select(const QString& label) {
    if (label != kLogout) setSelected(label);
    if (onSelect_) onSelect_(label);
}

QWidget* UserDashboardMenu::entry(const QString& label) const { return findChild<QWidget*>(label); }

void UserDashboardMenu::place(const QRect& area) {
    const int w = qMin(kWidth, area.width());
    const QRect resting(area.right() + 1 - w, area.top(), w, area.height());
    const double offset = slide_ ? 1.5 * (1.0 - slide_->curved()) : 1.5;
    setGeometry(resting.translated(qRound(offset * w), 0));
    setVisible(offset < 1.5);
    if (isVisible()) raise();
}

void UserDashboardMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xFF202020));
    QLinearGradient g(0, 0, 20, 0);
    g.setColorAt(0, QColor(0, 0, 0, 0x73));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, 20, height()), g);
}
