#include "pages/PageChecker.h"

#include "core/TextUtils.h"
#include "ui/components/ControlsUnder.h"
#include "ui/components/LoadingViews.h"
#include "ui/foundation/AppStyle.h"

#include <algorithm>
#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Rounding of layouts and fractional scaling: smaller differences are nobody's fault.
constexpr int kSlack = 2;

// What a user points at: buttons, inputs, sliders, and the rows and cards the
// screens make tappable (they show the pointing hand).
bool isInteractive(const QWidget* w) { return takesPointer(w); }

bool isPicture(const QWidget* w) {
    if (w->inherits("RemotePicture")) return true;
    auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->pixmap().isNull();
}

bool isTextLabel(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && label->pixmap().isNull() && !label->text().trimmed().isEmpty();
}

// A widget faded out to nothing (a collapsed search field, a hidden cross-fade side) shows nothing.
bool isFadedOut(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
            fade && fade->isEnabled() && fade->opacity() < 0.05)
            return true;
    return false;
}

bool isShown(const QWidget* w, const PageView& view) {
    return w->isVisibleTo(view.window) && w->width() > 0 && w->height() > 0 && !shownRect(w).isEmpty() &&
        !isFadedOut(w);
}

QString describe(const QWidget* w) { return widgetPath(w) + QStringLiteral(" at ") + rectText(windowRect(w)); }

void add(QList<PageFault>& out, PageFault::Kind kind, const QWidget* w, const QString& detail) {
    out.append(PageFault{kind, widgetPath(w), detail});
}

// A picture as wide as the page stands behind what lies on it (a backdrop, a slide).
bool isBackdrop(const QWidget* picture, const PageView& view) {
    return picture->width() * 10 >= view.page->width() * 9;
}

bool partlyOver(const QRect& a, const QRect& b) { return !a.contains(b) && !b.contains(a); }

// Controls may not lie on controls or on pictures at all (a backdrop aside);
// text may not run partly under a control or a picture (text on a picture is
// a caption when the picture holds it whole).
void findOverlaps(const QList<QWidget*>& shown, const PageView& view, QList<PageFault>& out) {
    QList<QWidget*> items;
    for (QWidget* w : shown)
        if (isInteractive(w) || isTextLabel(w) || (isPicture(w) && !isBackdrop(w, view))) items.append(w);
    for (int i = 0; i < items.size(); ++i) {
        for (int j = i + 1; j < items.size(); ++j) {
            QWidget* a = items[i];
            QWidget* b = items[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect ra = shownRect(a), rb = shownRect(b);
            const QRect common = ra & rb;
            if (common.width() < kSlack || common.height() < kSlack) continue;
            const bool aActs = isInteractive(a), bActs = isInteractive(b);
            const bool aText = isTextLabel(a), bText = isTextLabel(b);
            if (aText && bText) continue;  // text boxes of one line of text may touch
            if (aText || bText) {
                if (!partlyOver(ra, rb)) continue;
            } else if (!aActs && !bActs) {
                continue;  // pictures may lie over pictures
            }
            add(out, PageFault::Kind::overlap, a,
                describe(a) + QStringLiteral(" overlaps ") + describe(b) + QStringLiteral(" in ") + rectText(common));
        }
    }
}

// The ancestor (below the window) that cuts `w` off, if any.
const QWidget* clippingAncestor(const QWidget* w, const QWidget* window) {
    const QRect own = windowRect(w);
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!windowRect(p).adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(own)) return p;
    return nullptr;
}

bool isScrollViewport(const QWidget* w) {
    auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Whether the scroll area `viewport` belongs to can bring the part of `r` that lies beyond it into view.
bool scrollsTo(const QWidget* viewport, const QRect& r) {
    auto* area = static_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    const QRect box = windowRect(viewport);
    const bool across = r.left() < box.left() - kSlack || r.right() > box.right() + kSlack;
    const bool along = r.top() < box.top() - kSlack || r.bottom() > box.bottom() + kSlack;
    return (!across || area->horizontalScrollBar()->maximum() > 0) &&
        (!along || area->verticalScrollBar()->maximum() > 0);
}

// A widget that draws its own content (text a screen paints itself, an icon): it holds no shown widget.
bool drawsItself(const QWidget* w, const QList<QWidget*>& shown) {
    for (const QObject* child : w->children())
        if (child->isWidgetType() && shown.contains(static_cast<const QWidget*>(child))) return false;
    return true;
}

void findMisplaced(const QList<QWidget*>& shown, const PageView& view, QList<PageFault>& out) {
    QList<const QWidget*> reported;
    for (QWidget* w : shown) {
        const QRect shownPart = shownRect(w);
        // What draws itself and is narrower than the page is content (a title a screen paints);
        // what spans the page is its background, and a shadow under a widget is that widget's.
        const bool content = isInteractive(w) || isTextLabel(w) ||
            (drawsItself(w, shown) && !isPicture(w) && !qobject_cast<QScrollBar*>(w) && !isBackdrop(w, view) &&
             !w->inherits("ShadowUnderlay"));
        if (content) {
            const QRect under = shownPart & view.topBar;
            if (under.height() >= kSlack && under.width() >= kSlack)
                add(out, PageFault::Kind::underTopBar, w,
                    describe(w) + QStringLiteral(" lies under the top bar ") + rectText(view.topBar));
        }
        if (!isInteractive(w) && !isTextLabel(w) && !isPicture(w)) continue;
        if (std::any_of(reported.begin(), reported.end(), [w](const QWidget* o) { return o->isAncestorOf(w); }))
            continue;  // its box is already reported
        const QRect own = windowRect(w);
        const QWidget* clip = clippingAncestor(w, view.window);
        if (clip && isScrollViewport(clip) && scrollsTo(clip, own)) continue;  // scrolled, not cut
        if (!view.window->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(own)) {
            reported.append(w);
            QString detail = describe(w) +
                QStringLiteral(" runs outside the window 0,0 %1x%2")
                    .arg(view.window->width())
                    .arg(view.window->height());
            if (clip) detail += QStringLiteral(", beyond its box ") + describe(clip);
            add(out, PageFault::Kind::outsideWindow, w, detail);
        } else if (clip && clip != view.page && view.page->isAncestorOf(clip)) {
            reported.append(w);
            add(out, PageFault::Kind::cutOff, w,
                describe(w) + QStringLiteral(" is cut off by its box ") + describe(clip) +
                    QStringLiteral(", showing ") + rectText(shownPart));
        }
    }
}

bool isElided(const QString& text) { return text.endsWith(QChar(0x2026)) || text.endsWith(QStringLiteral("...")); }

void findSquashedLabels(const QList<QWidget*>& shown, QList<PageFault>& out) {
    for (QWidget* w : shown) {
        if (!isTextLabel(w)) continue;
        auto* label = static_cast<QLabel*>(w);
        if (isElided(label->text())) continue;
        QSize need = label->sizeHint();
        if (label->wordWrap()) need = QSize(0, label->heightForWidth(label->width()));
        if (need.width() > label->width() + kSlack || need.height() > label->height() + kSlack)
            add(out, PageFault::Kind::squashedLabel, w,
                describe(w) +
                    QStringLiteral(" needs %1x%2 for \"%3\"")
                        .arg(std::max(need.width(), label->width()))
                        .arg(need.height())
                        .arg(label->text().left(40)));
    }
}

// Every scroll bar is drawn by the app's style (thin, dark, no arrow buttons):
// the style records each bar it drew, so a bar another style painted (the
// native one, or a style sheet's own) is told apart from it by what happened,
// not by how its pixels look.
void findForeignScrollBars(const QList<QWidget*>& shown, QList<PageFault>& out) {
    for (QWidget* w : shown) {
        auto* bar = qobject_cast<QScrollBar*>(w);
        if (!bar) continue;
        (void)bar->grab();  // a paint of its own, now
        if (!AppStyle::drewScrollBar(bar))
            add(out, PageFault::Kind::foreignScrollBar, w,
                describe(w) +
                    QStringLiteral(" is not drawn by the app's style (%1)")
                        .arg(bar->styleSheet().isEmpty() ? QString::fromLatin1(bar->style()->metaObject()->className())
                                                         : QStringLiteral("a style sheet of its own")));
    }
}

// The box the ring paints into, recorded without the widget's clip: a ring
// wider than its widget is cut down to nothing or to a fragment.
QRect paintedBounds(QWidget* w) {
    QPicture record;
    {
        QPainter p(&record);
        w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return record.boundingRect();
}

void findOversizedRings(const QList<QWidget*>& shown, QList<PageFault>& out) {
    for (QWidget* w : shown) {
        auto* ring = qobject_cast<PageLoadingIndicator*>(w);
        if (!ring) continue;
        const QRect painted = paintedBounds(ring);
        if (painted.isEmpty()) continue;
        if (!ring->rect().adjusted(-1, -1, 1, 1).contains(painted))
            add(out, PageFault::Kind::oversizedRing, w,
                describe(w) + QStringLiteral(" paints its ring over ") + rectText(painted) +
                    QStringLiteral(", beyond its box"));
    }
}

// Every control a mouse can use is reached with Tab as well (itself or its focus proxy).
void findUnfocusable(const QList<QWidget*>& shown, QList<PageFault>& out) {
    for (QWidget* w : shown) {
        if (!isInteractive(w) || !w->isEnabled()) continue;
        // A field's own clear button: the field takes the keys that clear it.
        if (qobject_cast<const QLineEdit*>(w->parentWidget())) continue;
        const QWidget* taker = w->focusProxy() ? w->focusProxy() : w;
        if (taker->focusPolicy() & Qt::TabFocus) continue;
        add(out, PageFault::Kind::notFocusable, w, describe(w) + QStringLiteral(" cannot be reached with Tab"));
    }
}

// Where the text of an input starts and ends (widget coordinates of the area
// the text lies in), and that area.
struct TextExtent {
    int left = 0;
    int right = 0;
    QRect area;
};

TextExtent extentOf(QLineEdit* edit) {
    const QSignalBlocker quiet(edit);
    const int cursor = edit->cursorPosition();
    const bool selected = edit->hasSelectedText();
    const int selStart = edit->selectionStart(), selLength = edit->selectedText().size();
    edit->setCursorPosition(0);
    const int a = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(edit->text().size());
    const int b = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    if (selected)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(cursor);
    return {std::min(a, b), std::max(a, b), edit->rect()};
}

template <typename Edit>
TextExtent extentOfDocument(Edit* edit) {
    QTextCursor c(edit->document());
    c.movePosition(QTextCursor::Start);
    const int a = edit->cursorRect(c).center().x();
    c.movePosition(QTextCursor::EndOfBlock);
    const int b = edit->cursorRect(c).center().x();
    return {std::min(a, b), std::max(a, b), edit->viewport()->rect()};
}

void findMisalignedInputs(const QList<QWidget*>& shown, QList<PageFault>& out) {
    for (QWidget* w : shown) {
        TextExtent e;
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->alignment() & Qt::AlignHCenter) continue;  // centred on purpose (codes, numbers)
            if (edit->echoMode() != QLineEdit::Normal)
                text = QString();
            else
                text = edit->text();
            e = extentOf(edit);
        } else if (auto* te = qobject_cast<QTextEdit*>(w); te && !te->isReadOnly()) {
            if (te->alignment() & Qt::AlignHCenter) continue;
            text = te->toPlainText();
            e = extentOfDocument(te);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w); pe && !pe->isReadOnly()) {
            text = pe->toPlainText();
            e = extentOfDocument(pe);
        } else {
            continue;
        }
        const bool wantRight = text.trimmed().isEmpty() || textDirectionFor(text) == Qt::RightToLeft;
        const int leftGap = e.left - e.area.left();
        const int rightGap = e.area.right() - e.right;
        const bool wrong = wantRight ? rightGap > leftGap + 4 : leftGap > rightGap + 4;
        if (wrong)
            add(out, PageFault::Kind::inputAlignment, w,
                describe(w) +
                    QStringLiteral(" holds \"%1\" %2 but its text runs %3..%4 of 0..%5")
                        .arg(text.left(30),
                             wantRight ? QStringLiteral("(right to left)") : QStringLiteral("(left to right)"))
                        .arg(e.left)
                        .arg(e.right)
                        .arg(e.area.width()));
    }
}

}  // namespace

QString kindName(PageFault::Kind kind) {
    switch (kind) {
    case PageFault::Kind::overlap: return QStringLiteral("overlap");
    case PageFault::Kind::underTopBar: return QStringLiteral("under-top-bar");
    case PageFault::Kind::outsideWindow: return QStringLiteral("outside-window");
    case PageFault::Kind::cutOff: return QStringLiteral("cut-off");
    case PageFault::Kind::squashedLabel: return QStringLiteral("squashed-label");
    case PageFault::Kind::foreignScrollBar: return QStringLiteral("foreign-scroll-bar");
    case PageFault::Kind::oversizedRing: return QStringLiteral("oversized-ring");
    case PageFault::Kind::inputAlignment: return QStringLiteral("input-alignment");
    case PageFault::Kind::notFocusable: return QStringLiteral("not-focusable");
    case PageFault::Kind::badTabStop: return QStringLiteral("bad-tab-stop");
    case PageFault::Kind::neverReached: return QStringLiteral("never-reached");
    case PageFault::Kind::outsideLayer: return QStringLiteral("outside-layer");
    case PageFault::Kind::strayRing: return QStringLiteral("stray-ring");
    case PageFault::Kind::strayFocus: return QStringLiteral("stray-focus");
    case PageFault::Kind::takesClickUnderLayer: return QStringLiteral("takes-click-under-layer");
    }
    return {};
}

QString widgetPath(const QWidget* w) {
    // The widget itself, then the nearest ancestors that say what they are
    // (a class of their own or an object name): plain boxes say nothing.
    QStringList parts;
    for (const QWidget* p = w; p && parts.size() < 3; p = p->parentWidget()) {
        const QString cls = QString::fromLatin1(p->metaObject()->className());
        if (p != w && cls == QLatin1String("QWidget") && p->objectName().isEmpty()) continue;
        parts.prepend(p->objectName().isEmpty() ? cls : cls + QLatin1Char('#') + p->objectName());
    }
    return parts.join(QLatin1Char('/'));
}

bool isPointedAt(const QWidget* w) { return isInteractive(w); }

bool isFadedAway(const QWidget* w) { return isFadedOut(w); }

QRect windowRect(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QRect shownRect(const QWidget* w) {
    QRect r = windowRect(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) r &= windowRect(p);
    return r;
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QList<PageFault> checkPage(const PageView& view) {
    QList<QWidget*> shown;
    if (isShown(view.page, view)) shown.append(view.page);
    for (QWidget* w : view.page->findChildren<QWidget*>())
        if (isShown(w, view)) shown.append(w);
    QList<PageFault> faults;
    findOverlaps(shown, view, faults);
    findMisplaced(shown, view, faults);
    findSquashedLabels(shown, faults);
    findForeignScrollBars(shown, faults);
    findOversizedRings(shown, faults);
    findMisalignedInputs(shown, faults);
    findUnfocusable(shown, faults);
    return faults;
}

QString faultReport(const QList<PageFault>& faults) {
    QStringList lines;
    for (const PageFault& f : faults) lines.append(QStringLiteral("  [%1] %2").arg(kindName(f.kind), f.detail));
    return lines.join(QLatin1Char('\n'));
}
