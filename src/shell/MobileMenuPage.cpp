/*
 * Builds the sliding menu panel, with a collapsible sections group above the page entries in one
 * scroll area. An entry's tap closes the menu first and then pushes a newly built page. Each step
 * of the slide animation places the panel again within its parent, so position and visibility both
 * derive from the animation value. The expanded state lives in the collapsible section, and the
 * painted parts ask for it through callbacks.
 */
#include "shell/MobileMenuPage.h"

#include "shell/CollapsibleSection.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "ui/components/TappableItem.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavigationService.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shell {

namespace {

// Label at the start (right), icon at the end (left).
class MenuPageEntry : public TappableItem {
public:
    // The missing icon marks a section entry and sets both the row height and the painting style.
    // The 40 px here must agree with the section height computed in `build`.
    MenuPageEntry(const NavPageEntry& e, std::function<void()> onTap, QWidget* parent)
        : TappableItem(e.label, std::move(onTap), parent), icon_(e.icon) {
        setFixedHeight(icon_.isEmpty() ? 40 : 52);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (icon_.isEmpty()) {
            p.setFont(uiFont(14));
            p.setPen(theme::color(theme::kOnSurfaceMuted));
            // AlignAbsolute keeps the text at the physical right; without it a right-to-left
            // layout would mirror AlignRight to the left. The 18 px inset leaves room for the
            // group's bar.
            p.drawText(rect().adjusted(0, 0, -18, 0), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label_);
            return;
        }
        p.setFont(uiFont(16, 700));
        p.setPen(theme::color(theme::kOnSurface));
        // The 40 px at the left are kept free for the 24 px icon and a gap.
        p.drawText(rect().adjusted(40, 0, 0, 0), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label_);
        p.drawPixmap(0, height() / 2 - 12,
                     tintedSvgPixmap(icon_, QSize(24, 24), theme::color(theme::kOnSurface), devicePixelRatioF()));
    }

private:
    QString icon_;
};

// Keeps no open flag of its own but asks on each paint, so whoever toggles the sections must also
// request a repaint.
class MenuSectionsHeader : public TappableItem {
public:
    MenuSectionsHeader(std::function<bool()> expanded, std::function<void()> onTap, QWidget* parent)
        : TappableItem(QStringLiteral("بخش ها"), std::move(onTap), parent), expanded_(std::move(expanded)) {
        setFixedHeight(48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool open = expanded_();
        const QColor accent = theme::color(theme::kAccent);
        p.setFont(uiFont(18, 700));
        p.setPen(open ? accent : theme::color(theme::kOnSurface));
        p.drawText(rect().adjusted(40, 0, -18, 0), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label_);
        const QPixmap icon = open ? tintedSvgPixmap(QStringLiteral("assets/icons/menulineopen.svg"), QSize(24, 24),
                                                    accent, devicePixelRatioF())
                                  : tintedSvgPixmap(QStringLiteral("assets/icons/menulineclose.svg"), QSize(24, 24),
                                                    theme::color(theme::kOnSurface, 138), devicePixelRatioF());
        p.drawPixmap(0, height() / 2 - 12, icon);
    }

private:
    std::function<bool()> expanded_;
};

// The sections group with its 2 px bar along the start (right) edge.
class SectionsGroup : public QWidget {
public:
    SectionsGroup(std::function<bool()> expanded, QWidget* parent) : QWidget(parent), expanded_(std::move(expanded)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(width() - 2, 0, 2, height()),
                   expanded_() ? theme::color(theme::kAccent) : theme::color(theme::kOnSurface));
    }

private:
    std::function<bool()> expanded_;
};

}  // namespace

// The slide moves the panel only while it has a parent, whose rectangle serves as the window.
MobileMenuPage::MobileMenuPage(ShellAnimationController* slideAnimation, std::function<void()> onClose,
                               NavigationService& navigation, QWidget* parent)
    : QWidget(parent), slide_(slideAnimation), onClose_(std::move(onClose)), navigation_(navigation) {
    setObjectName(QStringLiteral("mobile-menu-page"));
    build();
    if (slide_)
        connect(slide_, &ShellAnimationController::valueChanged, this, [this] {
            if (parentWidget()) place(parentWidget()->rect());
        });
}

void MobileMenuPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 80, 24, 120);
    col->setSpacing(0);
    col->addWidget(makeMenuTitle(QStringLiteral("منو"), 24, this));
    col->addSpacing(40);

    QScrollArea* scroll = makeMenuScrollArea(this);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    auto* group = new SectionsGroup([this] { return sectionsExpanded(); }, content);
    auto* groupCol = new QVBoxLayout(group);
    groupCol->setContentsMargins(0, 0, 0, 0);
    groupCol->setSpacing(0);
    sectionsHeader_ =
        new MenuSectionsHeader([this] { return sectionsExpanded(); }, [this] { toggleSections(); }, group);
    groupCol->addWidget(sectionsHeader_);
    // The full height is computed from the entry count, so four entries give 160 px. Rows taller
    // than 40 would not fit it.
    sections_ = new CollapsibleSection(40 * navSectionEntries().size(), mainShellTimings().menuSlideMs, group);
    for (const NavPageEntry& e : navSectionEntries()) {
        // Each tap handler keeps its own copy of the builder, so it does not refer back to the
        // loop's entry.
        PageBuilder build = e.build;
        sections_->entries()->addWidget(new MenuPageEntry(
            e, [this, build] { openMobileMenuEntry(build); }, sections_));
    }
    groupCol->addWidget(sections_);
    list->addWidget(group);
    // The side bar's colour depends on the expanded state, so it is repainted as the section
    // moves.
    connect(sections_, &CollapsibleSection::stepped, group, qOverload<>(&QWidget::update));
    list->addSpacing(20);
    for (const NavPageEntry& e : navPageEntries()) {
        PageBuilder build = e.build;
        list->addWidget(new MenuPageEntry(
            e, [this, build] { openMobileMenuEntry(build); }, content));
    }
    // Takes up spare height, so a short list stays at the top.
    list->addStretch(1);
    // Set after the layout is in place, as QScrollArea requires for the widget to show; it also
    // takes ownership of `content`, which was created without a parent.
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
}

void MobileMenuPage::toggleSections() {
    sections_->toggle();
    // The header reads the state only while painting, so it needs this to change its colour and
    // icon.
    sectionsHeader_->update();
}

// Searches descendants by object name, so it finds an entry only if its label is also its object
// name; otherwise the result is null.
QWidget* MobileMenuPage::itemByLabel(const QString& label) const { return findChild<QWidget*>(label); }

// The menu closes even when nothing can be opened. The builder runs only once a nested navigator
// is present, so no page is created without a place to go.
void MobileMenuPage::openMobileMenuEntry(const std::function<QWidget*()>& builder) {
    if (onClose_) onClose_();
    if (!builder || !navigation_.nestedNavigatorState()) return;
    navigation_.pushPage(builder());
}

// Shifts the panel right by up to one and a half times its width. In a window 400 wide it rests at
// x 100 with width 300; at a curved value of 0.5 the offset is 0.75, or 225 px, giving x 325. At 0
// it would be at x 550 and is hidden.
void MobileMenuPage::place(const QRect& window) {
    const int w = qRound(window.width() * 0.75);
    resting_ = QRect(window.right() + 1 - w, window.top(), w, window.height());
    // A slide animation that is absent or already destroyed counts as fully closed.
    const double offset = slide_ ? 1.5 * (1.0 - slide_->curved()) : 1.5;
    setGeometry(resting_.translated(qRound(offset * w), 0));
    setVisible(offset < 1.5);
}

void MobileMenuPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kSurfaceContainer));
    // The shadow on the left side, drawn inside the panel's edge.
    QLinearGradient g(0, 0, 20, 0);
    g.setColorAt(0, theme::color(theme::kShade, 115));
    g.setColorAt(1, QColor(Qt::transparent));
    p.fillRect(QRect(0, 0, 20, height()), g);
}

// Reads as collapsed until `build` has created the section, since the callbacks are handed out
// before that.
bool MobileMenuPage::sectionsExpanded() const { return sections_ && sections_->isExpanded(); }

}  // namespace shell
