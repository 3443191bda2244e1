#include "pages/FocusWalk.h"

#include "core/AppServices.h"
#include "shell/FilterPanelOverlay.h"
#include "shell/MainShell.h"
#include "shell/MainShellController.h"
#include "shell/MobileMenuPage.h"
#include "shell/UserDashboardMenu.h"
#include "ui/components/KeyboardFocus.h"
#include "ui/foundation/OverlayLayer.h"
#include "ui/navigation/NavigationService.h"
#include "ui/navigation/Navigator.h"

#include <algorithm>
#include <cstdio>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPair>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// A Tab walk that has not come round after this many stops ends there (a page that
// loads more as it scrolls).
constexpr int kMostStops = 500;

void noteFault(QList<PageFault>& out, PageFault::Kind kind, const QWidget* w, const QString& detail) {
    out.append(PageFault{kind, widgetPath(w), detail});
}

QString described(const QWidget* w) { return widgetPath(w) + QStringLiteral(" at ") + rectText(windowRect(w)); }

bool within(const QWidget* holder, const QWidget* w) { return holder && w && (holder == w || holder->isAncestorOf(w)); }

// Inside a group folded to nothing (a closed section): nobody sees it, scrolled or not.
bool folded(const QWidget* w) {
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->width() == 0 || p->height() == 0) return true;
    return false;
}

// A box whose controls are reached one by one: a scroll area of a page, a panel of rows.
bool holdsControls(const QWidget* w) {
    if (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QAbstractItemView*>(w) &&
        !qobject_cast<const QPlainTextEdit*>(w) && !qobject_cast<const QTextEdit*>(w))
        return true;
    if (qobject_cast<const QAbstractButton*>(w)) return false;
    const QList<QWidget*> inside = w->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [w](const QWidget* c) {
        return c->isVisibleTo(w) && c->isEnabled() && isPointedAt(c) && (c->focusPolicy() & Qt::TabFocus) &&
            !c->testAttribute(Qt::WA_TransparentForMouseEvents) && c->width() > 0 && c->height() > 0 && !folded(c);
    });
}

// What the user's pointer would meet at the middle of what shows of `w`.
QWidget* topmostAtMiddle(const QWidget* w) {
    QWidget* window = w->window();
    const QRect shown = shownRect(w);
    return shown.isEmpty() ? nullptr : window->childAt(shown.center());
}

// What is wrong with a stop Tab reached, or an empty text.
QString stopFault(const QWidget* w) {
    if (!w->isVisible()) return QStringLiteral("is hidden");
    if (w->width() <= 0 || w->height() <= 0) return QStringLiteral("has no size");
    if (isFadedAway(w)) return QStringLiteral("is faded out");
    if (folded(w)) return QStringLiteral("is folded away");
    if (shownRect(w).isEmpty()) return QStringLiteral("stays out of view");
    if (holdsControls(w)) return QStringLiteral("is a box of controls");
    QWidget* hit = topmostAtMiddle(w);
    if (!within(w, hit) && !within(hit, w))
        return QStringLiteral("lies under ") + (hit ? described(hit) : QStringLiteral("nothing that takes a press"));
    return {};
}

// Whether `w` lies over `layer`, in a branch stacked above it (a bar raised over an open menu):
// it is no part of what the layer covers. A control beside the layer is under it all the same.
bool liesOver(const QWidget* w, const QWidget* layer) {
    if (!windowRect(w).intersects(windowRect(layer))) return false;
    for (const QWidget* a = layer; a && a->parentWidget(); a = a->parentWidget()) {
        const QWidget* parent = a->parentWidget();
        if (!parent->isAncestorOf(w)) continue;
        const QWidget* branch = w;
        while (branch->parentWidget() != parent) branch = branch->parentWidget();
        return parent->children().indexOf(const_cast<QWidget*>(branch)) >
            parent->children().indexOf(const_cast<QWidget*>(a));
    }
    return false;
}

// Notes, over the whole application, the last widget that took the focus and why.
class FocusRecorder : public QObject {
public:
    FocusRecorder() { qApp->installEventFilter(this); }
    ~FocusRecorder() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> taker;
    Qt::FocusReason reason = Qt::OtherFocusReason;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            taker = static_cast<QWidget*>(watched);
            reason = static_cast<QFocusEvent*>(event)->reason();
        }
        return false;
    }
};

// Swallows the presses and releases `target` gets, noting each: the page stays as it was.
class PressRecorder : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    }
};

}  // namespace

QList<PageFault> walkByTab(const PageView& view, const QWidget* layer) {
    QList<PageFault> out;
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    QSet<const QWidget*> reached;
    QPointer<QWidget> first, last;
    bool cameRound = false;
    for (int i = 0; i < kMostStops; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : view.window, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (!now) {
            noteFault(out, PageFault::Kind::badTabStop, last ? last.data() : view.window,
                      QStringLiteral("Tab after ") + (last ? described(last) : QStringLiteral("the start")) +
                          QStringLiteral(" leaves the focus with nobody") +
                          (OverlayLayer::topScopeOf(view.window) ? QStringLiteral(" (open layer ") +
                                   described(OverlayLayer::topScopeOf(view.window)) + QLatin1Char(')')
                                                                 : QString()));
            break;
        }
        if (now == first) {
            cameRound = true;
            break;
        }
        if (now == last) {
            noteFault(out, PageFault::Kind::badTabStop, now, QStringLiteral("Tab stays in ") + described(now));
            break;
        }
        if (!first) first = now;
        last = now;
        reached.insert(now);
        if (const QString fault = stopFault(now); !fault.isEmpty())
            noteFault(out, PageFault::Kind::badTabStop, now,
                      QStringLiteral("Tab stops at ") + described(now) + QStringLiteral(", which ") + fault);
        if (layer && !within(layer, now))
            noteFault(out, PageFault::Kind::outsideLayer, now,
                      QStringLiteral("Tab leaves the open layer for ") + described(now));
    }
    if (!cameRound || layer) return out;
    for (const QWidget* w : view.page->findChildren<QWidget*>()) {
        if (!isPointedAt(w) || !w->isVisibleTo(view.window) || !w->isEnabled() || w->width() <= 0 || w->height() <= 0 ||
            isFadedAway(w) || folded(w) || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        if (qobject_cast<const QLineEdit*>(w->parentWidget()) || holdsControls(w)) continue;
        const QWidget* taker = w->focusProxy() ? w->focusProxy() : w;
        if (!reached.contains(taker))
            noteFault(out, PageFault::Kind::neverReached, w, described(w) + QStringLiteral(" is never reached by Tab"));
    }
    return out;
}

QList<PageFault> clickThrough(const PageView& view, const std::function<bool(const QWidget*)>& clickable,
                              const std::function<bool()>& afterClick, int most) {
    QList<PageFault> out;
    QList<QPointer<QWidget>> targets;
    for (QWidget* w : view.page->findChildren<QWidget*>())
        if (isPointedAt(w) && w->isVisible() && w->isEnabled() && !shownRect(w).isEmpty() && clickable(w))
            targets.append(w);
    int clicks = 0;
    for (const QPointer<QWidget>& w : targets) {
        if (clicks >= most) break;
        if (!w || !w->isVisible() || !w->isEnabled() || shownRect(w).isEmpty()) continue;
        QWidget* hit = topmostAtMiddle(w);
        if (!within(w, hit)) continue;  // something else lies over it now
        const QString what = described(w);
        const QPointer<QWidget> before(QApplication::focusWidget());
        FocusRecorder recorder;
        QList<QPointer<QWidget>> around;  // the page's boxes that hold the control clicked
        for (QWidget* p = w->parentWidget(); p && within(view.page, p); p = p->parentWidget()) around.append(p);
        const QPoint at = hit->mapFrom(view.window, shownRect(w).center());
        // A click may open one of Qt's own modal dialogs (a file dialog): it is turned down.
        QTimer refuser;
        refuser.setInterval(50);
        QObject::connect(&refuser, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        refuser.start();
        QTest::mouseClick(hit, Qt::LeftButton, {}, at);
        refuser.stop();
        if (!view.window->isActiveWindow()) {  // the dialog took the activation with it
            view.window->activateWindow();
            QApplication::setActiveWindow(view.window);
        }
        ++clicks;
        const bool stays = afterClick();
        QWidget* ring = KeyboardFocus::ringOf(view.window);
        if (ring && ring->isVisible()) {
            QWidget* focus = QApplication::focusWidget();
            noteFault(out, PageFault::Kind::strayRing, focus ? focus : view.window,
                      QStringLiteral("after a click on ") + what + QStringLiteral(" a ring shows at ") +
                          rectText(ring->geometry()) + QStringLiteral(" around ") +
                          (focus ? described(focus) : QStringLiteral("nothing")));
        }
        // A click leaves the focus where it was, gives it to the control clicked or to the page
        // around it, or leaves it with nobody; never to a control nobody chose, nor where Qt hands
        // it on with a Tab's reason from a control that went away though no key was pressed.
        QWidget* focus = QApplication::focusWidget();
        const bool handedOn = focus && focus == recorder.taker &&
            (recorder.reason == Qt::TabFocusReason || recorder.reason == Qt::BacktabFocusReason);
        const bool aroundClicked = focus && around.contains(focus);
        if (stays && focus && focus != before &&
            (handedOn || !(within(w, focus) || aroundClicked || focus == view.page || focus == view.window)))
            noteFault(out, PageFault::Kind::strayFocus, focus,
                      QStringLiteral("after a click on ") + what + QStringLiteral(" the focus is with ") +
                          described(focus) + (handedOn ? QStringLiteral(", handed on as by Tab") : QString()));
        if (!stays) break;
    }
    return out;
}

QList<PageFault> pressUnderLayer(const PageView& view, const QWidget* layer) {
    QList<PageFault> out;
    for (QWidget* w : view.page->findChildren<QWidget*>()) {
        if (!isPointedAt(w) || !w->isVisible() || !w->isEnabled() || within(layer, w) || liesOver(w, layer)) continue;
        QWidget* hit = topmostAtMiddle(w);
        // Where the layer or its barrier lies over the control, the press is theirs.
        if (!hit || !within(w, hit) || within(layer, hit)) continue;
        PressRecorder recorder;
        hit->installEventFilter(&recorder);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(view.window, shownRect(w).center()));
        hit->removeEventFilter(&recorder);
        if (recorder.presses > 0)
            noteFault(out, PageFault::Kind::takesClickUnderLayer, w,
                      described(w) + QStringLiteral(" takes a click while ") + described(layer) +
                          QStringLiteral(" is open over it"));
    }
    return out;
}

namespace {

// A click that would leave the page or start something long (a title, playing, a
// download, leaving the account) is left to the tests of those.
bool keepsToPage(const QWidget* w) {
    if (w->inherits("MediaPosterCard")) return false;
    const QString path = widgetPath(w).toLower();
    for (const char* word : {"play", "download", "trailer", "logout", "exit", "delete", "remove", "back", "nav", "menu",
                             "bell", "search", "filter", "avatar", "link"})
        if (path.contains(QLatin1String(word))) return false;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        for (const char* text : {"پخش", "دانلود", "خروج", "حذف", "تریلر"})
            if (button->text().contains(QString::fromUtf8(text))) return false;
    return true;
}

// The layers of the overlay layer that a click opened close again.
void closeEntries(QWidget* window) {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (OverlayLayer* layer = OverlayLayer::of(window))
        for (OverlayEntry* entry : layer->entries()) entry->dismiss();
}

}  // namespace

QList<PageFault> walkShownPage(QWidget* window, QWidget* page, shell::MainShell* shell,
                               const std::function<bool(QWidget*)>& settle) {
    // The walks scroll the page: it goes back where it was for the checks after them.
    QList<QPair<QPointer<QScrollBar>, int>> scrolled;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>()) scrolled.append({bar, bar->value()});
    auto scrollBack = [&] {
        for (const auto& [bar, value] : scrolled)
            if (bar) bar->setValue(value);
    };
    const PageView view{window, page, {}};
    QList<PageFault> faults = walkByTab(view);
    // The mouse clicks what the page shows at its start, as a user arriving does.
    scrollBack();
    settle(window);

    NavigationService& navigation = *AppServices::instance().navigationService;
    Navigator* root = navigation.rootNavigatorState();
    Navigator* nested = shell ? shell->nestedNavigator() : nullptr;
    const int rootDepth = root ? root->depth() : 0;
    const int nestedDepth = nested ? nested->depth() : 0;
    auto putBack = [&] {
        settle(window);
        closeEntries(window);
        if (shell) shell->shellController()->closeMenus();
        bool stays = true;
        for (int i = 0; i < 4 && root && root->depth() > rootDepth; ++i) {
            stays = false;
            navigation.popPage(true);
            settle(window);
        }
        for (int i = 0; i < 4 && nested && nested->depth() > nestedDepth; ++i) {
            stays = false;
            navigation.popPage(false);
            settle(window);
        }
        settle(window);
        return stays && page->isVisible();
    };
    faults += clickThrough(view, keepsToPage, putBack, 8);
    if (!shell || !page->isVisible()) {
        scrollBack();
        return faults;
    }

    // The filter panel, then the account menu (the mobile menu in the narrow layouts).
    shell::MainShellController* controller = shell->shellController();
    const PageView whole{window, shell, {}};
    struct Layer {
        std::function<void()> open;
        std::function<QWidget*()> widget;
    };
    const Layer layers[] = {
        {[&] { controller->setFilterPanelOpen(true); }, [&]() -> QWidget* { return shell->filterPanel(); }},
        {[&] { shell->isDesktopLayout() ? controller->toggleDashboard() : controller->toggleMobileMenu(); },
         [&]() -> QWidget* {
             return shell->isDesktopLayout() ? static_cast<QWidget*>(shell->dashboardMenu()) : shell->mobileMenu();
         }},
    };
    for (const Layer& layer : layers) {
        layer.open();
        settle(layer.widget());
        // A page that sends a logged-out user to the login screen leaves the shell under it.
        if (layer.widget()->isVisible() && shell->isVisible()) {
            faults += walkByTab(whole, layer.widget());
            faults += pressUnderLayer(whole, layer.widget());
        }
        controller->setFilterPanelOpen(false);
        controller->closeMenus();
        settle(page);
    }
    scrollBack();
    settle(page);
    return faults;
}
