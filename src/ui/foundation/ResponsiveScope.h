#pragma once

#include "ui/foundation/ResponsiveLayout.h"

#include <functional>
#include <QPointer>
#include <QWidget>

// The device type and grid column count above every page. It fills its
// parent, holds one child, and tells dependents only when the device type or
// the column count changes (a width change alone tells nobody).
class ResponsiveScope : public QWidget {
    Q_OBJECT
public:
    explicit ResponsiveScope(QWidget* parent = nullptr);

    // Takes ownership; the child fills the scope (nullptr: an empty box).
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }
    const ResponsiveData& data() const { return data_; }

    // The nearest scope above `widget` (or `widget` itself), nullptr when none.
    static ResponsiveScope* of(const QWidget* widget);

    // Calls `onChange` whenever the nearest scope above `dependent` changes
    // layout; the connection is made once `dependent` is placed under a scope
    // and lives as long as `dependent`.
    static void listen(QWidget* dependent, std::function<void()> onChange);

Q_SIGNALS:
    void layoutChanged();  // device type or column count changed
    void windowSizeChanged(QSizeF size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild(const QSizeF& size);
    QPointer<QWidget> child_;
    ResponsiveData data_;
};

// The nearest scope; one always exists below RootApp.
inline ResponsiveScope* responsiveScopeOf(const QWidget* widget) { return ResponsiveScope::of(widget); }
