#pragma once

#include "ui/foundation/Theme.h"

#include <functional>
#include <memory>
#include <optional>
#include <QColor>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

template <typename T>
class QPromise;

// How an overlay entry treats the rest of the window.
struct OverlayOptions {
    QColor barrierColor = Qt::transparent;  // painted over the window below the content
    bool dismissOnBarrierTap = true;  // a press outside the content closes with none
    bool dismissOnEscape = true;  // Escape closes with none
    bool modal = true;  // false: presses outside the content reach the window below
};

// One raised layer over the whole top-level window, holding one content
// widget. Closing it completes its result and deletes it.
class OverlayEntry : public QWidget {
    Q_OBJECT
public:
    enum class Kind { plain, sheet, dialog };

    QWidget* content() const { return content_; }
    Kind kind() const { return kind_; }
    const OverlayOptions& options() const { return options_; }
    // The value it was closed with (invalid: none / dismissed).
    QFuture<QVariant> result() const;
    bool isClosing() const { return closing_; }

    // Closes with `value` (sheets and dialogs animate out first). A second call does nothing.
    void close(const QVariant& value = {});
    // Closes as if dismissed (barrier tap, Escape).
    void dismiss() { close(QVariant()); }

    // Called on every resize of the window, to place a plain entry's content.
    void setRelayout(std::function<void(OverlayEntry*)> fn) {
        relayout_ = std::move(fn);
        relayout();
    }
    void relayout();

    // The entry holding `widget`, or nullptr.
    static OverlayEntry* of(const QWidget* widget);

    // Current animation value (0 hidden .. 1 shown) of a sheet or dialog.
    double shownFraction() const { return shown_; }
    QVariantAnimation* animation() const { return animation_; }

Q_SIGNALS:
    void aboutToClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class OverlayLayer;
    OverlayEntry(QWidget* window, QWidget* content, Kind kind, const OverlayOptions& options);
    ~OverlayEntry() override;
    void animateTo(double target, int nominalMs, std::function<void()> done);
    void layoutSheet();
    void layoutDialog();
    void finishClose();

    QPointer<QWidget> content_;
    Kind kind_;
    OverlayOptions options_;
    std::shared_ptr<QPromise<QVariant>> promise_;
    QVariant closeValue_;
    bool closing_ = false;
    double shown_ = 1;
    QPointer<QVariantAnimation> animation_;
    std::function<void(OverlayEntry*)> relayout_;
    double sheetMaxHeightFraction_ = 9.0 / 16.0;
};

struct SheetOptions {
    std::optional<QColor> backgroundColor;  // none: the theme's default surface
    bool scrollControlled = false;  // may take the window's full height (else at most 9/16)
    bool dismissible = true;  // barrier tap and Escape close with none
};

struct DialogOptions {
    QColor barrierColor = theme::color(theme::kDialogBarrier);
    bool barrierDismissible = true;
    // Escape closes a dialog with none even when a tap beside it does not.
    bool escapeDismissible = true;
};

// The overlay layer of one top-level window: sheets, dropdown lists, panels
// and dialogs as raised children of the window, never separate windows and
// never nested event loops.
class OverlayLayer : public QObject {
    Q_OBJECT
public:
    // The layer of `widget`'s top-level window, created on first use (nullptr for nullptr).
    static OverlayLayer* of(QWidget* widget);

    QWidget* window() const { return window_; }

    // A plain entry: the caller places `content` (entry coordinates are the
    // window's) through setRelayout or setGeometry.
    OverlayEntry* insert(QWidget* content, const OverlayOptions& options = {});
    // A modal bottom sheet sliding up from the bottom edge.
    OverlayEntry* showSheet(QWidget* content, const SheetOptions& options = {});
    // A centred dialog over a barrier.
    OverlayEntry* showDialog(QWidget* content, const DialogOptions& options = {});

    QList<OverlayEntry*> entries() const;
    OverlayEntry* topEntry() const;

    // A layer open over the window holds the focus: it takes it now, Tab stays inside it,
    // nothing outside it (but `passThrough`, its own barrier) takes a click, and the focus
    // goes back where it was when it closes. Modal entries open one of their own; a panel
    // the shell lays over its pages opens one here. Opening an open one changes nothing.
    void openScope(QWidget* layer, const QList<QWidget*>& passThrough = {});
    void closeScope(QWidget* layer);
    // Drops `layer`'s scope without moving the focus (it is being deleted).
    void forgetScope(QWidget* layer);
    // The topmost open scope of `window`, or nullptr (never creates the layer).
    static QWidget* topScopeOf(const QWidget* window);
    // Whether `widget` lies in the topmost scope of its window (true when none is open).
    static bool inTopScope(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Scope {
        QPointer<QWidget> layer;
        QPointer<QWidget> previousFocus;
        QList<QPointer<QWidget>> passThrough;
    };
    explicit OverlayLayer(QWidget* window);
    ~OverlayLayer() override;
    friend class OverlayEntry;
    static OverlayLayer* existing(const QWidget* window);
    const Scope* topScope() const;
    bool reachable(const QWidget* widget) const;
    bool refusesOutside(QObject* watched, QEvent* event) const;
    QList<Scope> scopes_;
    OverlayEntry* add(QWidget* content, OverlayEntry::Kind kind, const OverlayOptions& options);
    // Places a new sheet or dialog over the window, takes the focus and fades or slides it in.
    void present(OverlayEntry* entry, int enterMs);
    QPointer<QWidget> window_;
};

// Free forms over the window of `anyWidget`; each answers the entry's result.
QFuture<QVariant> showSheetOver(QWidget* anyWidget, QWidget* content, const SheetOptions& options = {});
QFuture<QVariant> showDialogOver(QWidget* anyWidget, QWidget* content, const DialogOptions& options = {});
// Closes the sheet, dialog or entry that holds `widget` with `value`; false when none holds it.
bool closeOverlayOf(const QWidget* widget, const QVariant& value = {});
