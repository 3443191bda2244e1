/*
 * Builds the dashboard panel from one ordered list of labels, and slides it in and out by moving
 * its geometry. Labels are the key to everything: they decide a row's icon, its place inside or
 * outside the collapsible group, its mark and what the callback receives. Rows hold no state of
 * their own but ask the panel for their colour on each paint, so a change of selected_ or
 * settingsExpanded_ has to be followed by repaintEntries. Two animations run independently: the
 * slide passed in moves the panel, and groupHeight_ opens the settings group.
 */
#include "shell/UserDashboardMenu.h"

#include "ui/components/TappableItem.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace shell {

namespace {

const QString kSettingsGroup = QStringLiteral("تنظیمات");
const QString kLogout = QStringLiteral("خروج");
constexpr int kIconSize = 24;
constexpr int kIconGap = 16;
constexpr int kEntryHeight = 48;
// Also sets the open height of the settings group in toggleSettings.
constexpr int kSubEntryHeight = 40;
constexpr int kSubEntryIndent = 15;

// A sub-entry is known only by its text starting with the header's text, the header itself
// excepted. A new label with that beginning therefore lands in the group and gets no row in the
// main list.
bool isSubEntry(const QString& label) { return label != kSettingsGroup && label.startsWith(kSettingsGroup); }

// One row of the panel: the bold label at the right, its icon at the left,
// both red while `red()` holds. A sub-entry is a plain label, indented.
class DashboardEntry : public TappableItem {
public:
    DashboardEntry(QString label, bool subEntry, std::function<void()> onTap, std::function<bool()> red,
                   QWidget* parent)
        : TappableItem(std::move(label), std::move(onTap), parent), subEntry_(subEntry), red_(std::move(red)) {
        setFixedHeight(subEntry ? kSubEntryHeight : kEntryHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Asked anew on each paint and called without a check, so a row must be given a callable.
        const bool red = red_();
        const QColor idle = subEntry_ ? theme::color(theme::kOnSurfaceMuted) : theme::color(theme::kOnSurface);
        const QColor ink = red ? theme::accent() : idle;
        p.setFont(uiFont(subEntry_ ? 14 : 15, subEntry_ ? 500 : 700));
        p.setPen(ink);
        const int right = subEntry_ ? kSubEntryIndent : 0;
        // The panel is laid out right to left, where a plain AlignRight would be mirrored to the
        // left; AlignAbsolute keeps it at the right.
        p.drawText(rect().adjusted(0, 0, -right, 0), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label_);
        const QString icon = UserDashboardMenu::iconFor(label_);
        if (icon.isEmpty()) return;
        // The icons stand in one column just left of the longest label, however wide the panel.
        const double x = std::max(0.0, width() - widestLabel() - kIconGap - kIconSize);
        drawTintedSvg(p, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), icon, ink);
    }

private:
    static double widestLabel() {
        // Measured in the bold font of the main entries. Sub-entries are left out, as they have no
        // icon to line up.
        const QFontMetricsF fm(uiFont(15, 700));
        double widest = 0;
        for (const QString& label : UserDashboardMenu::entryLabels())
            if (!isSubEntry(label)) widest = std::max(widest, fm.horizontalAdvance(label));
        return widest;
    }

    bool subEntry_;
    std::function<bool()> red_;
};

}  // namespace

// The order here is the order of the rows. The settings header has to come before its sub-entries,
// because the constructor creates their container when it reaches the header.
const QStringList& UserDashboardMenu::entryLabels() {
    static const QStringList labels = {
        QStringLiteral("داشبورد"),
        QStringLiteral("ویرایش اطلاعات"),
        kSettingsGroup,
        QStringLiteral("تنظیمات اعلانات"),
        QStringLiteral("تنظیمات دانلود"),
        QStringLiteral("تنظیمات پخش کننده"),
        QStringLiteral("اشتراک"),
        QStringLiteral("لیست تماشا"),
        QStringLiteral("لیست پخش من"),
        QStringLiteral("لیست دنبال شده ها"),
        QStringLiteral("نظرات من"),
        QStringLiteral("درخواست های من"),
        kLogout,
    };
    return labels;
}

QString UserDashboardMenu::iconFor(const QString& label) {
    static const QHash<QString, QString> icons = {
        {QStringLiteral("داشبورد"), QStringLiteral("assets/icons/profile.svg")},
        {QStringLiteral("ویرایش اطلاعات"), QStringLiteral("assets/icons/editinformation.svg")},
        {kSettingsGroup, QStringLiteral("assets/icons/setting.svg")},
        {QStringLiteral("اشتراک"), QStringLiteral("assets/icons/buyvip.svg")},
        {QStringLiteral("لیست تماشا"), QStringLiteral("assets/icons/bookmark.svg")},
        {QStringLiteral("لیست پخش من"), QStringLiteral("assets/icons/star.svg")},
        {QStringLiteral("لیست دنبال شده ها"), QStringLiteral("assets/icons/followinglist.svg")},
        {QStringLiteral("نظرات من"), QStringLiteral("assets/icons/chat.svg")},
        {QStringLiteral("درخواست های من"), QStringLiteral("assets/icons/myrequest.svg")},
        {kLogout, QStringLiteral("assets/icons/logout.svg")},
    };
    // An unlisted label gives an empty string, which the row's paintEvent takes as having no icon.
    return icons.value(label);
}

UserDashboardMenu::UserDashboardMenu(ShellAnimationController* slideAnimation,
                                     std::function<void(const QString&)> onSelect, const QString& selected,
                                     QWidget* parent)
    : QWidget(parent), slide_(slideAnimation), onSelect_(std::move(onSelect)), selected_(selected), input_(selected) {
    setObjectName(QStringLiteral("user-dashboard-menu"));
    setLayoutDirection(Qt::RightToLeft);
    // Taps between the entries stay on the panel.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 90, 20, 0);
    col->setSpacing(0);
    col->addWidget(makeMenuTitle(QStringLiteral("منو کاربر"), 22, this));
    col->addSpacing(40);

    QScrollArea* scroll = makeMenuScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboard-scroll"));
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    QVBoxLayout* groupList = nullptr;
    for (const QString& label : entryLabels()) {
        if (label == kSettingsGroup) {
            // The header toggles the group instead of selecting, and is red while the group is
            // open, not when it is the marked entry.
            list->addWidget(new DashboardEntry(
                label, false, [this] { toggleSettings(); }, [this] { return settingsExpanded_; }, content));
            group_ = new QWidget(content);
            group_->setObjectName(QStringLiteral("settings-group"));
            groupList = new QVBoxLayout(group_);
            groupList->setContentsMargins(0, 0, 0, 0);
            groupList->setSpacing(0);
            // Starts closed to match settingsExpanded_; the sub-entries exist from the start but
            // are clipped away.
            group_->setFixedHeight(0);
            list->addWidget(group_);
            continue;
        }
        const bool sub = isSubEntry(label);
        // The label is captured by value, since the callbacks run long after this loop.
        auto* row = new DashboardEntry(
            label, sub, [this, label] { select(label); }, [this, label] { return selected_ == label; },
            sub ? group_ : content);
        if (sub)
            groupList->addWidget(row);
        else
            list->addWidget(row);
    }
    // The end space lets the last entries scroll clear of the bottom bar.
    list->addSpacing(150);
    // Takes up spare height, so in a tall window the rows stay together at the top.
    list->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);

    groupHeight_ = new QVariantAnimation(this);
    groupHeight_->setDuration(kGroupAnimationMs);
    groupHeight_->setEasingCurve(QEasingCurve::InOutCubic);
    // Each step changes the fixed height, which makes the list layout push the rows below down or
    // pull them up.
    connect(groupHeight_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { group_->setFixedHeight(v.toInt()); });

    if (slide_)
        connect(slide_, &ShellAnimationController::valueChanged, this, [this] {
            if (parentWidget()) place(parentWidget()->rect());
        });
}

void UserDashboardMenu::toggleSettings() {
    settingsExpanded_ = !settingsExpanded_;
    // Three sub-entries of 40 give 120. The count is fixed here, so adding or removing a settings
    // sub-entry means changing it too.
    const int open = 3 * kSubEntryHeight;
    groupHeight_->stop();
    // Starting from the present height lets a tap in mid-animation turn it round without a jump:
    // closed again at 70, it runs from 70 to 0.
    groupHeight_->setStartValue(group_->height());
    groupHeight_->setEndValue(settingsExpanded_ ? open : 0);
    groupHeight_->start();
    repaintEntries();
}

void UserDashboardMenu::repaintEntries() {
    // The search is recursive, so it also reaches the rows inside the settings group.
    for (QWidget* w : findChildren<QWidget*>()) w->update();
}

void UserDashboardMenu::setSelected(const QString& label) {
    // Only a change of what the shell passes is taken over: a tap marks its
    // entry at once, and the shell's refresh that follows leaves the mark alone.
    if (label == input_) return;
    // input_ keeps the shell's last value apart from the mark. If the shell passed A and the user
    // then taps B, another A returns early above and B stays marked; a C is taken over.
    input_ = label;
    mark(label);
}

void UserDashboardMenu::mark(const QString& label) {
    if (label == selected_) return;
    selected_ = label;
    repaintEntries();
}

void UserDashboardMenu::select(const QString& label) {
    // Logging out leaves the previous mark in place but still reaches the callback.
    if (label != kLogout) mark(label);
    if (onSelect_) onSelect_(label);
}

// Looks the row up by object name, so a row is found only while its name equals its label; the
// result is null when none matches.
QWidget* UserDashboardMenu::entry(const QString& label) const { return findChild<QWidget*>(label); }

void UserDashboardMenu::place(const QRect& area) {
    // Three quarters of the window, within the page area beside a side navigation.
    const int w = qMin(area.width(), qRound(window()->width() * kWidthShare));
    // The + 1 makes up for QRect::right() being one less than the real edge. With an area and
    // window 400 wide, w is 300 and the panel rests at x 100.
    const QRect resting(area.right() + 1 - w, area.top(), w, area.height());
    // The offset counts in panel widths and runs from 1.5 down to 0. For the 300 wide panel a
    // curved value of 0 shifts it by 450, 0.5 by 225 and 1 not at all. Without an animation the
    // offset stays at 1.5 and the panel stays hidden.
    const double offset = slide_ ? 1.5 * (1.0 - slide_->curved()) : 1.5;
    setGeometry(resting.translated(qRound(offset * w), 0));
    setVisible(offset < 1.5);
    if (isVisible()) raise();
}

void UserDashboardMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kSurfaceContainer));
    // A shade along the left edge, where the panel borders the page, fading out over 20 pixels; it
    // is drawn after the background so that it lies on top.
    QLinearGradient g(0, 0, 20, 0);
    g.setColorAt(0, theme::color(theme::kShade, 115));
    g.setColorAt(1, QColor(Qt::transparent));
    p.fillRect(QRect(0, 0, 20, height()), g);
}

}  // namespace shell
