#pragma once

#include "features/catalogue/search/LiveSearchResult.h"
#include "ui/navigation/ShellSurfaces.h"

#include <QList>
#include <QPointer>

class QVBoxLayout;

namespace catalogue {

class LiveSearchController;
class MediaService;

// The live search's results under the top bar's search field: a spinner while
// a request runs, up to five matches, or "نتیجه‌ای یافت نشد"; and, while
// matches are held, the row "مشاهده تمام عناوین". At most 400 px tall and as
// tall as its content. A match opens its title page.
class LiveSearchPanel : public LiveSearchSurface {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 5;
    static constexpr int kMaxHeight = 400;

    // Shows `controller`; takes it over when it has no parent.
    explicit LiveSearchPanel(LiveSearchController* controller, QWidget* parent = nullptr);

    LiveSearchController* controller() const { return controller_; }
    void onLiveSearchChanged(const QString& text) override;
    void clearLiveSearch() override;
    void cancelPendingSearch() override;

    // What the panel shows now (tests and pictures).
    QList<QWidget*> resultRows() const;
    QWidget* showAllRow() const { return showAll_; }
    bool showsSpinner() const { return spinner_ != nullptr; }
    bool showsEmptyText() const { return empty_ != nullptr; }

    // Closes the search, then opens the match's title page.
    void openLiveSearchResult(const LiveSearchResult& result);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    LiveSearchController* controller_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* showAll_ = nullptr;
    QList<QWidget*> rows_;
};

}  // namespace catalogue
