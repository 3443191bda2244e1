/*
 * Builds and paints the desktop navigation column. Tab taps go to the menu forwarder, while page
 * entries push a freshly built page through the navigation service. A tap doesn't set the
 * highlight itself: refreshHighlight() compares the tab items with the navigation controller's
 * shown tab when the forwarder or that controller reports a change. Items are laid out from the
 * right edge and paint themselves.
 */
#include "shell/DesktopSideNav.h"

#include "shell/CollapsibleSection.h"
#include "shell/MainShellNavigation.h"
#include "shell/MainShellPages.h"
#include "shell/MainShellTimings.h"
#include "shell/MenuOpenForwarder.h"
#include "ui/components/TappableItem.h"
#include "ui/foundation/PaintEffects.h"
#include "ui/foundation/ShellAnimationController.h"
#include "ui/foundation/Theme.h"
#include "ui/foundation/ViewPaint.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"

#include <QFile>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shell {

namespace {

// The theme's on-surface colour at an alpha from 0 to 255; 0xB3 is 179, about 70% opaque.
QColor white(int alpha) { return theme::color(theme::kOnSurface, alpha); }

// Paints an icon at the start (right) edge and the label beside it.
void paintIconRow(QPainter& p, const QRect& r, const QPixmap& icon, int iconSize, const QString& label,
                  const QFont& font, const QColor& labelColor, int startPadding) {
    // QRect::right() is one less than the true edge, hence the +1. For a row from 16 to 244 with
    // padding 16 and a 24 px icon, x goes 228, 204, then 192 after the gap, and the label gets 24
    // to 192.
    int x = r.right() + 1 - startPadding;
    if (!icon.isNull()) {
        x -= iconSize;
        // QRect::center() rounds down for even heights. In a tab box covering y 4 to 47 it gives
        // 25, and 25 - 12 + 1 = 14 leaves 10 px above and below the icon.
        p.drawPixmap(QPoint(x, r.center().y() - iconSize / 2 + 1), icon);
        x -= 12;
    }
    p.setFont(font);
    p.setPen(labelColor);
    const QRect textRect(r.left() + 8, r.top(), x - r.left() - 8, r.height());
    // AlignAbsolute keeps the text at the physical right; without it Qt swaps left and right in a
    // right-to-left layout.
    p.drawText(textRect, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, label);
}

// A root-tab item; its highlight fades over 250 ms.
class SideNavTabItem : public TappableItem {
public:
    SideNavTabItem(const NavTabEntry& entry, std::function<void()> onTap, QWidget* parent)
        : TappableItem(entry.label, std::move(onTap), parent), entry_(entry),
          anim_(new ShellAnimationController(mainShellTimings().navHighlightMs, 0.0, this)) {
        setFixedHeight(52);
        connect(anim_, &ShellAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }
    int index() const { return entry_.index; }
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool on) {
        // refreshHighlight() calls this for every tab on each change, so an unchanged item must
        // not restart its animation.
        if (on == highlighted_) return;
        highlighted_ = on;
        on ? anim_->forward() : anim_->reverse();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double v = anim_->curved();
        const QRectF box = QRectF(rect()).adjusted(16, 4, -16, -4);
        // The glow and fill follow the animation, so they fade; halfway, at v = 0.5, the glow's
        // alpha is 0.175.
        if (v > 0) {
            QColor glow = theme::color(theme::kAccent);
            glow.setAlphaF(0.35 * v);
            paintSoftShadow(p, box, 14, glow, 12, QPointF(0, 4));
            QColor fill = theme::color(theme::kAccent);
            fill.setAlphaF(v);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(box, 14, 14);
        }
        // Colour, icon and font weight follow the flag instead, so they switch at once while the
        // box is still fading.
        const QColor c = highlighted_ ? theme::color(theme::kOnSurface) : white(0xB3);
        const QPixmap icon =
            tintedSvgPixmap(highlighted_ ? entry_.boldIcon : entry_.icon, QSize(24, 24), c, devicePixelRatioF());
        paintIconRow(p, box.toRect(), icon, 24, entry_.label, uiFont(15, highlighted_ ? 700 : 500), c, 16);
    }

private:
    NavTabEntry entry_;
    bool highlighted_ = false;
    ShellAnimationController* anim_;
};

// Serves two kinds of row, told apart by the icon: without one it is a 40 px section entry, with
// one a 48 px page entry. build() relies on the 40 when it sizes the collapsible group.
class SideNavPageEntry : public TappableItem {
public:
    SideNavPageEntry(const NavPageEntry& entry, std::function<void()> onTap, QWidget* parent)
        : TappableItem(entry.label, std::move(onTap), parent), icon_(entry.icon) {
        setFixedHeight(icon_.isEmpty() ? 40 : 48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (icon_.isEmpty()) {
            // A section entry: text only, indented 22 from the right edge.
            p.setFont(uiFont(13));
            p.setPen(white(0x8A));
            p.drawText(rect().adjusted(16, 0, -(32 + 22), 0), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                       label_);
            return;
        }
        const QPixmap icon = tintedSvgPixmap(icon_, QSize(22, 22), white(0xB3), devicePixelRatioF());
        paintIconRow(p, rect().adjusted(16, 0, -16, 0), icon, 22, label_, uiFont(14, 500), white(0xB3), 16);
    }

private:
    QString icon_;
};

// Asks for the expanded state while painting and keeps no copy, so whoever changes that state must
// also call update(), as toggleSections() does.
class SectionsHeader : public TappableItem {
public:
    SectionsHeader(std::function<bool()> expanded, std::function<void()> onTap, QWidget* parent)
        : TappableItem(QStringLiteral("بخش ها"), std::move(onTap), parent), expanded_(std::move(expanded)) {
        setFixedHeight(48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool open = expanded_();
        const QColor c = open ? theme::color(theme::kAccent) : white(0xB3);
        const QRect r = rect().adjusted(16, 0, -16, 0);
        const QPixmap icon =
            tintedSvgPixmap(QStringLiteral("assets/icons/menu.svg"), QSize(22, 22), c, devicePixelRatioF());
        paintIconRow(p, r, icon, 22, label_, uiFont(14, 700), c, 16);
        // The arrow at the end (left) edge, down while collapsed, up while expanded.
        const QColor arrowColor = open ? theme::color(theme::kAccent) : white(0x62);
        QPixmap arrow = tintedSvgPixmap(QStringLiteral("assets/icons/arrow_down.svg"), QSize(20, 20), arrowColor,
                                        devicePixelRatioF());
        p.save();
        // Moves the origin to the arrow's centre, 16 px of inset plus half of its 20 px, so that
        // the rotation turns it in place.
        p.translate(r.left() + 16 + 10, r.center().y() + 1);
        if (open) p.rotate(180);
        p.drawPixmap(QPoint(-10, -10), arrow);
        p.restore();
    }

private:
    std::function<bool()> expanded_;
};

class SideNavHeader : public QWidget {
public:
    explicit SideNavHeader(QWidget* parent) : QWidget(parent) { setFixedHeight(90); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // In a 260 px column the box starts at x = 260 - 24 - 44 = 192, and the title ends 12 px
        // before it, at 180.
        const QRectF box(width() - 24 - 44, 30, 44, 44);
        QColor fill = theme::color(theme::kAccent);
        fill.setAlphaF(0.15);
        QColor border = theme::color(theme::kAccent);
        border.setAlphaF(0.4);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half-pixel inset puts the centre of the 1 px pen mid-pixel, so the straight border
        // edges stay sharp.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.drawPixmap(QPointF(box.center().x() - 11, box.center().y() - 11),
                     tintedSvgPixmap(QStringLiteral("assets/icons/dashboard.svg"), QSize(22, 22),
                                     theme::color(theme::kAccent), devicePixelRatioF()));
        p.setFont(uiFont(22, 700));
        p.setPen(theme::color(theme::kOnSurface));
        p.drawText(QRectF(0, box.top(), box.left() - 12, box.height()),
                   Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, QStringLiteral("منو"));
    }
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(25); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Row 12 of 25 leaves 12 px above and below the line.
        p.fillRect(QRect(24, 12, width() - 48, 1), white(0x1F));
    }
};

}  // namespace

DesktopSideNav::DesktopSideNav(MainShellController* shellController, NavigationService& navigation, QWidget* parent)
    : DesktopSideNav(shellController, navigation, makeNavTabActions(navigation), parent) {}

DesktopSideNav::DesktopSideNav(MainShellController* shellController, NavigationService& navigation,
                               const NavTabActions& actions, QWidget* parent)
    : QWidget(parent), navigation_(navigation), navHandler_(new MenuOpenForwarder(shellController, actions, this)) {
    setObjectName(QStringLiteral("desktop-side-nav"));
    setFixedWidth(kWidth);
    // Must come before refreshHighlight(), which walks the tab items created here.
    build();
    connect(navHandler_, &MenuOpenForwarder::changed, this, &DesktopSideNav::refreshHighlight);
    connect(&navigation_.navController(), &NavController::changed, this, &DesktopSideNav::refreshHighlight);
    // Sets the first highlight directly instead of waiting for a change signal.
    refreshHighlight();
}

void DesktopSideNav::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new SideNavHeader(this));

    // The header above sits in the outer column, so it stays in place while this list scrolls.
    QScrollArea* scroll = makeMenuScrollArea(this);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 4, 0, 24);
    list->setSpacing(4);

    // Display order, top to bottom, which is also what tabOrder() returns. The index is captured
    // by value, so each item keeps its own.
    for (int index : {2, 3, 1, 4}) {
        auto* item = new SideNavTabItem(
            navTabEntry(index), [this, index] { navHandler_->onNavTabTap(index); }, content);
        tabItems_ << item;
        list->addWidget(item);
    }
    list->addWidget(new Divider(content));

    // sections_ is still null at this point; the callback goes through sectionsExpanded(), which
    // reports false for that.
    sectionsHeader_ = new SectionsHeader([this] { return sectionsExpanded(); }, [this] { toggleSections(); }, content);
    list->addWidget(sectionsHeader_);
    // The open height is computed, not measured: 40 px per entry with no spacing, so five entries
    // give 200. It must stay in step with the height of an icon-less SideNavPageEntry, or the open
    // group gets the wrong height limit.
    sections_ = new CollapsibleSection(40 * navSectionEntries().size(), mainShellTimings().navHighlightMs, content);
    for (const NavPageEntry& e : navSectionEntries()) {
        // Copied so that the tap callback owns its builder and doesn't depend on the entry's
        // lifetime.
        PageBuilder build = e.build;
        sections_->entries()->addWidget(new SideNavPageEntry(
            e, [this, build] { openSideNavEntry(build); }, sections_));
    }
    list->addWidget(sections_);

    for (const NavPageEntry& e : navPageEntries()) {
        // Matches the visible label, so rewording it in the entry list would make the entry appear
        // here.
        if (e.label == QStringLiteral("دسته بندی ها")) continue;  // mobile menu only
        PageBuilder build = e.build;
        list->addWidget(new SideNavPageEntry(
            e, [this, build] { openSideNavEntry(build); }, content));
    }
    list->addStretch(1);
    // The scroll area takes ownership of `content`, which was created without a parent.
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
}

void DesktopSideNav::toggleSections() {
    sections_->toggle();
    // toggle() has already flipped the state, so this repaint shows the new arrow and colour while
    // the group is still moving.
    sectionsHeader_->update();
}

void DesktopSideNav::openSideNavEntry(const std::function<QWidget*()>& builder) {
    // Both checks come before the builder runs, so no page is created when there is no navigator
    // to push it to.
    if (!builder || !navigation_.nestedNavigatorState()) return;
    navigation_.pushPage(builder());
}

// tabItems_ is typed as plain QWidget because the item class is local to this source file. The
// casts hold as long as build() appends nothing but SideNavTabItem.
QList<int> DesktopSideNav::tabOrder() const {
    QList<int> order;
    for (QWidget* w : tabItems_) order << static_cast<SideNavTabItem*>(w)->index();
    return order;
}

int DesktopSideNav::highlightedTab() const {
    for (QWidget* w : tabItems_)
        if (static_cast<SideNavTabItem*>(w)->highlighted()) return static_cast<SideNavTabItem*>(w)->index();
    return -1;
}

// Searches all descendants by object name, so an item is found only if its object name equals the
// label; otherwise the result is null.
QWidget* DesktopSideNav::itemByLabel(const QString& label) const { return findChild<QWidget*>(label); }

// The old tab fades out while the new one fades in. If the shown tab has no item here, all of them
// go off and highlightedTab() returns -1.
void DesktopSideNav::refreshHighlight() {
    const int shown = navigation_.navController().shownTab();
    for (QWidget* w : tabItems_) {
        auto* item = static_cast<SideNavTabItem*>(w);
        item->setHighlighted(item->index() == shown);
    }
}

void DesktopSideNav::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::kSurfaceNav));
    // Looked up once per process, not on each repaint.
    static const bool hasArt = QFile::exists(QStringLiteral(":/assets/images/tarhauth4.svg"));
    if (hasArt) {
        const QPixmap art = tintedSvgPixmap(QStringLiteral("assets/images/tarhauth4.svg"), QSize(width(), width()),
                                            theme::color(theme::kOnSurface, 15), devicePixelRatioF());
        // The pixmap's height is in device pixels and the painter works in logical ones: at ratio
        // 2, 520 becomes 260, which puts the art's lower edge at the bottom of the column.
        p.drawPixmap(0, height() - art.height() / art.devicePixelRatio(), art);
    }
}

bool DesktopSideNav::sectionsExpanded() const { return sections_ && sections_->isExpanded(); }

}  // namespace shell
