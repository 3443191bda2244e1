#pragma once

#include <functional>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

// Views the shell's top bar and filter overlay show but do not build: the
// features provide them at start-up (like pages in the page registry), so the
// shell names no feature.

// The live search under the top bar's search field: it takes the field's
// edits and clears, shows its own results and asks the bar to submit or close.
class LiveSearchSurface : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Every edit of the field: restarts the wait, or empties the results for a blank text.
    virtual void onLiveSearchChanged(const QString& text) = 0;
    // Empties the text and results; a pending wait and a running answer are dropped.
    virtual void clearLiveSearch() = 0;
    // The panel was hidden: a pending wait stops and a running answer is dropped.
    virtual void cancelPendingSearch() {}

Q_SIGNALS:
    // "مشاهده تمام عناوین": the bar submits its field.
    void showAllRequested();
    // A match was chosen: the bar closes the search (the surface opens the title).
    void closeRequested();
    // The surface's wanted height changed (its panel grew or shrank).
    void sizeChanged();
};
using LiveSearchSurfaceFactory = std::function<LiveSearchSurface*()>;
void registerLiveSearchSurface(LiveSearchSurfaceFactory factory);
// A new surface, or nullptr when no feature provides one.
LiveSearchSurface* createLiveSearchSurface();

// The advanced filter form the shell's overlay holds: onApply receives the
// filter as ordered query pairs.
using FilterQueryPairs = QList<QPair<QString, QString>>;
using FilterPanelFactory =
    std::function<QWidget*(std::function<void()> onClose, std::function<void(const FilterQueryPairs&)> onApply)>;
void registerFilterPanel(FilterPanelFactory factory);
// A new panel, or nullptr when no feature provides one.
QWidget* createFilterPanel(std::function<void()> onClose, std::function<void(const FilterQueryPairs&)> onApply);
