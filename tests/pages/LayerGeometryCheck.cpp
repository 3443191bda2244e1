/*
 * Finds the layers open over a window, opens and closes them through the controls of a page, and
 * reports parts that run outside the window or page controls that a floating control covers.
 * openLayers is the base of the layer pass: its list taken before a click and again after it tells
 * what the click opened, and its length tells when that is closed again. Geometry is compared in
 * window coordinates, except for popups, which are compared on the screen. The two passes drive
 * the live client through AppServices, so they wait for the run's settle before they measure, and
 * scrollThroughPage gathers repeated faults into one.
 */
#include "pages/LayerGeometryCheck.h"

#include "core/AppServices.h"
#include "shell/DesktopTopBar.h"
#include "shell/FilterPanelOverlay.h"
#include "shell/MainShell.h"
#include "shell/MainShellController.h"
#include "shell/MobileMenuPage.h"
#include "shell/ScrollToTopButton.h"
#include "shell/UserDashboardMenu.h"
#include "support/TestSupport.h"
#include "ui/components/ControlsUnder.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/ScrollController.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>

namespace {

// Pixels, used two ways: a layer may stick out this far without a fault, and a floating control
// must cover at least this much in both directions to count. In a window 800 wide, a part starting
// at x = -2 passes and one at -3 is reported; an overlap 1 pixel wide is ignored.
constexpr int kLayerSlack = 2;

// The ancestors are walked too, since an opacity effect on a parent fades all its children with
// it. A disabled effect does not count.
bool fadedToNothing(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
            fade && fade->isEnabled() && fade->opacity() < 0.05)
            return true;
    return false;
}

bool isViewport(const QWidget* w) {
    auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// The part of `w` the scroll views between it and `root` let show (window coordinates).
QRect unscrolledRect(const QWidget* w, const QWidget* root) {
    QRect r = windowRect(w);
    // The walk takes in `root` itself and stops above it. Only viewports cut the rectangle; a part
    // that overflows a plain box keeps its full size, so its overrun is still seen. A row at y 900
    // in a viewport that ends at 600 comes out empty, and checkLayer skips it.
    for (const QWidget* p = w->parentWidget(); p && p != root->parentWidget(); p = p->parentWidget())
        if (isViewport(p)) r &= windowRect(p);
    return r;
}

// Popups are windows of their own: their place is on the screen.
QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

void checkLayer(QWidget* window, QWidget* root, QList<PageFault>& out) {
    const bool popup = root->isWindow();
    const QRect bounds = (popup ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : window->rect())
                             .adjusted(-kLayerSlack, -kLayerSlack, kLayerSlack, kLayerSlack);
    // The root goes first and findChildren lists a parent before its children, so when a box is
    // reported, the parts inside it are met later and left out.
    QList<QWidget*> parts{root};
    parts += root->findChildren<QWidget*>();
    QList<const QWidget*> reported;
    for (QWidget* w : parts) {
        if (!(w == root || w->isVisibleTo(root)) || w->width() <= 0 || w->height() <= 0 || fadedToNothing(w)) continue;
        if (std::any_of(reported.begin(), reported.end(), [w](const QWidget* o) { return o->isAncestorOf(w); }))
            continue;  // its box is reported already
        const QRect r = popup ? globalRect(w) : unscrolledRect(w, root);
        if (r.isEmpty() || bounds.contains(r)) continue;
        reported.append(w);
        out.append(PageFault{PageFault::Kind::outsideWindow, widgetPath(w),
                             widgetPath(w) + QStringLiteral(" at ") + rectText(r) +
                                 QStringLiteral(" of an open layer runs outside the window 0,0 %1x%2")
                                     .arg(window->width())
                                     .arg(window->height())});
    }
}

// Object names, matched exactly by opensLayer: a control renamed in its screen drops out of the
// pass without any error unless its name is changed here too.
const char* const kOpenerNames[] = {"settings-dropdown-field", "new-playlist", "delete-playlist", "requests-new",
                                    "downloads-clear-history"};

bool opensLayer(const QWidget* w) {
    if (w->inherits("AnchoredDropdown") || w->inherits("FilterSortButton")) return true;
    for (const char* name : kOpenerNames)
        if (w->objectName() == QLatin1String(name)) return true;
    // The title page's rate button opens the rating sheet.
    auto* button = qobject_cast<const QAbstractButton*>(w);
    return button && button->text() == QStringLiteral("امتیاز بده");
}

// Closes a layer the pass opened, as its own close would.
void closeLayer(QWidget* layer, shell::MainShell* shell) {
    // The order matters: an overlay entry closes itself, a popup window is simply hidden, and what
    // remains is a panel of the shell. The panels go through the controller because openLayers
    // reads its flags, not the panels' visibility.
    if (OverlayEntry* entry = OverlayEntry::of(layer)) {
        entry->close();
        return;
    }
    if (layer->isWindow()) {
        layer->hide();
        return;
    }
    if (shell) {
        shell::MainShellController* c = shell->shellController();
        if (layer == shell->filterPanel()) c->setFilterPanelOpen(false);
        if (layer == shell->dashboardMenu() || layer == shell->mobileMenu()) c->closeMenus();
    }
}

// The shown faults of one place once, however many steps saw them.
void addOnce(QList<PageFault>& out, const QList<PageFault>& found) {
    // Kind and widget path make the key, not the detail, whose rectangles change with each scroll
    // offset. Two widgets with the same path therefore count as one place.
    for (const PageFault& f : found)
        if (std::none_of(out.begin(), out.end(),
                         [&](const PageFault& o) { return o.kind == f.kind && o.widget == f.widget; }))
            out.append(f);
}

// The pages stacked in the window: the root navigator's and the shell's own.
int pageDepth(const shell::MainShell* shell) {
    // Both depths are summed so that a page pushed on either navigator changes the number; a
    // navigator that does not exist counts as 0.
    Navigator* root = AppServices::instance().navigationService->rootNavigatorState();
    return (root ? root->depth() : 0) + (shell && shell->nestedNavigator() ? shell->nestedNavigator()->depth() : 0);
}

}  // namespace

QList<QWidget*> openLayers(QWidget* window, const shell::MainShell* shell) {
    QList<QWidget*> layers;
    for (QObject* o : window->children()) {
        auto* entry = qobject_cast<OverlayEntry*>(o);
        // An entry that is closing no longer counts, even while it is still visible, so waits on
        // this list can end before its closing animation does; callers settle afterwards.
        if (!entry || entry->isClosing() || !entry->isVisible() || !entry->content()) continue;
        QWidget* surface = entry->content()->parentWidget();
        // A plain entry places its parts itself, anywhere on it; a sheet or dialog sits on its surface.
        layers.append(surface && surface != entry ? surface : entry);
    }
    if (shell) {
        const shell::MainShellController* c = shell->shellController();
        if (c->filterPanelOpen()) layers.append(shell->filterPanel());
        if (c->dashboardOpen()) layers.append(shell->dashboardMenu());
        if (c->mobileMenuOpen()) layers.append(shell->mobileMenu());
    }
    // Qt::Popup includes the bit of an ordinary window, so all its bits must match; a plain
    // non-zero test would take in every top-level window. Tool and tooltip windows carry the same
    // bits and are listed as well.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && (top->windowFlags() & Qt::Popup) == Qt::Popup) layers.append(top);
    return layers;
}

QList<PageFault> checkLayersInside(QWidget* window, const shell::MainShell* shell) {
    QList<PageFault> faults;
    for (QWidget* layer : openLayers(window, shell)) checkLayer(window, layer, faults);
    return faults;
}

QList<QWidget*> layerOpeners(QWidget* page) {
    QList<QWidget*> openers;
    // shownRect clips by every ancestor, so an opener scrolled out of view is left out: the list
    // holds for the present scroll position only.
    for (QWidget* w : page->findChildren<QWidget*>())
        if (opensLayer(w) && w->isVisibleTo(page->window()) && w->isEnabled() && !shownRect(w).isEmpty())
            openers.append(w);
    return openers;
}

QList<FloatingControl> floatingControls(const shell::MainShell* shell) {
    QList<FloatingControl> floating;
    if (!shell) return floating;
    if (const shell::ScrollToTopButton* toTop = shell->scrollToTopButton();
        toTop && toTop->isVisible() && toTop->scale() > 0) {
        // The widget is the square itself; its glow lies under it and lets presses through.
        floating.append({toTop, QStringLiteral("the scroll-to-top button"), windowRect(toTop)});
    }
    if (SnackbarHost* host = SnackbarHost::of(const_cast<shell::MainShell*>(shell)))
        if (const QWidget* snack = host->currentSnack(); snack && snack->isVisible())
            floating.append({snack, QStringLiteral("the snackbar"), windowRect(snack)});
    // The bar's backdrop hides what scrolls under it; until it has faded in, the page shows through.
    if (const shell::DesktopTopBar* bar = shell->topBar(); bar && bar->isVisible() && bar->backgroundValue() < 1.0)
        floating.append({bar, QStringLiteral("the see-through top bar"), windowRect(bar)});
    return floating;
}

QList<PageFault> checkFloatingControls(const QWidget* page, const QList<FloatingControl>& floating) {
    QList<PageFault> faults;
    QList<const QWidget*> controls;
    for (const QWidget* w : page->findChildren<QWidget*>())
        if (takesPointer(w) && w->isVisibleTo(page->window()) && !fadedToNothing(w) && !shownRect(w).isEmpty())
            controls.append(w);
    for (const FloatingControl& f : floating) {
        for (const QWidget* w : controls) {
            // A control that is the floating widget, or lies inside it, cannot be covered by it.
            if (f.widget == w || f.widget->isAncestorOf(w)) continue;
            const QRect common = shownRect(w) & f.rect;
            if (common.width() < kLayerSlack || common.height() < kLayerSlack) continue;
            // A child's shown part lies within that of its ancestors, so a covered button on a
            // tappable card means the card is covered too, and the card alone is reported.
            if (std::any_of(controls.begin(), controls.end(), [&](const QWidget* o) {
                    return o != w && o->isAncestorOf(w) && (shownRect(o) & f.rect).width() >= kLayerSlack;
                }))
                continue;  // the control holding it is named
            faults.append(PageFault{PageFault::Kind::overlap, widgetPath(w),
                                    f.name + QStringLiteral(" at ") + rectText(f.rect) + QStringLiteral(" lies over ") +
                                        widgetPath(w) + QStringLiteral(" at ") + rectText(shownRect(w)) +
                                        QStringLiteral(" in ") + rectText(common)});
        }
    }
    return faults;
}

QList<PageFault> openEachLayer(const LayerPassRun& run, QWidget* page) {
    QList<PageFault> faults;
    // Guarded pointers, since a click or a popped page may delete openers later in the list.
    QList<QPointer<QWidget>> openers;
    for (QWidget* w : layerOpeners(page)) openers.append(w);
    int n = 0;
    for (const QPointer<QWidget>& opener : openers) {
        if (!opener || !opener->isVisible()) continue;
        const QRect shown = shownRect(opener);
        if (shown.isEmpty() || !run.window->rect().contains(shown.center())) continue;
        const QList<QWidget*> before = openLayers(run.window, run.shell);
        const int pages = pageDepth(run.shell);
        // The click goes to the middle of the part that shows, not of the whole widget, which may
        // be scrolled out of sight.
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->mapFrom(run.window, shown.center()));
        QList<QWidget*> opened;
        waitUntil(
            [&] {
                // Rebuilt at each poll, so it holds just the layers open at the last look that
                // were not there before the click.
                opened.clear();
                for (QWidget* l : openLayers(run.window, run.shell))
                    if (!before.contains(l)) opened.append(l);
                return !opened.isEmpty() || pageDepth(run.shell) != pages;
            },
            3000);
        // A control that opens a page in this state (the login, for a guest) is no opener: back to the page.
        while (pageDepth(run.shell) > pages) {
            const int depth = pageDepth(run.shell);
            NavigationService& navigation = *AppServices::instance().navigationService;
            navigation.popPage(navigation.rootNavigatorState()->depth() > 1);
            waitUntil([&] { return pageDepth(run.shell) < depth; }, 10000);
            run.settle();
        }
        if (opened.isEmpty()) continue;  // it opens nothing in this state
        run.settle();
        const QList<PageFault> found = checkLayersInside(run.window, run.shell);
        // The number rises only for openers that opened something, so the pictures count from 1
        // without gaps.
        run.window->grab().save(testPicturePath(QStringLiteral("%1-%2.png").arg(run.picturePrefix).arg(++n)));
        for (PageFault f : found) {
            f.detail += QStringLiteral(" (opened by ") + widgetPath(opener) + QLatin1Char(')');
            faults.append(f);
        }
        // Closing one layer may delete another, so each is checked again before its turn.
        QList<QPointer<QWidget>> open;
        for (QWidget* l : opened) open.append(l);
        for (const QPointer<QWidget>& l : open)
            if (l) closeLayer(l, run.shell);
        waitUntil([&] { return openLayers(run.window, run.shell).size() <= before.size(); }, 5000);
        run.settle();
    }
    return faults;
}

QList<PageFault> scrollThroughPage(const LayerPassRun& run, const QWidget* page) {
    QList<PageFault> faults;
    ScrollController* scroll = AppServices::instance().navigationService->navController().currentScrollController();
    if (!scroll || !scroll->isAttached()) {
        addOnce(faults, checkFloatingControls(page, floatingControls(run.shell)));
        return faults;
    }
    const double step = run.scrollStep > 0 ? run.scrollStep : std::max(100, run.window->height() / 3);
    constexpr int kMostSteps = 40;
    const double end = scroll->maxScrollExtent();
    // A long page gets a longer stride, to keep to about 40 steps: in a window 900 high the step
    // is 300, and an end of 20000 makes it 500. A step set by the run is never stretched, since a
    // longer one could jump past an overlap it was chosen to catch.
    const double stride = run.scrollStep > 0 ? step : std::max(step, end / kMostSteps);
    // The last offset is cut to the end, which is checked before the loop stops: an end of 700
    // with a stride of 300 gives 0, 300, 600, 700. A page that does not scroll is checked once.
    for (double offset = 0;; offset = std::min(end, offset + stride)) {
        scroll->jumpTo(offset);
        run.settle();
        addOnce(faults, checkFloatingControls(page, floatingControls(run.shell)));
        if (offset >= end) break;
    }
    scroll->jumpTo(0);
    run.settle();
    return faults;
}
