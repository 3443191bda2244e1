#pragma once

#include "features/catalogue/filter/ShowAdvancedFilterSheet.h"

#include <functional>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace catalogue {

class AdvancedFilterSheetController;
class CategoryDataRepository;
class FilterChip;

// The filter sheet: "فیلتر پیشرفته" with "پاک کردن", the IMDb chips and, when
// genres are shown, the genre search and grid (3 / 4 / 5 columns on mobile /
// tablet / desktop), then "اعمال فیلتر". Right to left, on a dark panel with
// rounded top corners; 85 % of the window high with genres, else as high as
// its content. Apply and clear hand the result to onApply.
class AdvancedFilterSheet : public QWidget {
    Q_OBJECT
public:
    using OnApply = FilterSheetApply;

    AdvancedFilterSheet(QString initialGenre, int initialMinImdb, OnApply onApply, bool showGenres = true,
                        CategoryDataRepository* repository = nullptr, QWidget* parent = nullptr);

    AdvancedFilterSheetController* controller() const { return controller_; }
    QLineEdit* genreSearchField() const { return search_; }
    QList<FilterChip*> imdbChips() const { return imdbChips_; }
    QList<FilterChip*> genreCells() const;
    QWidget* applyButton() const { return apply_; }
    QWidget* clearButton() const { return clear_; }
    bool showsGenreSpinner() const;

    void apply();
    void clear();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshGenres();

    AdvancedFilterSheetController* controller_;
    OnApply onApply_;
    QLineEdit* search_ = nullptr;
    QList<FilterChip*> imdbChips_;
    QWidget* genreArea_ = nullptr;
    QVBoxLayout* genreLayout_ = nullptr;
    QPointer<QWidget> genreContent_;
    QWidget* apply_ = nullptr;
    QWidget* clear_ = nullptr;
    QStringList shownGenres_;
    QString shownGenre_;
    bool shownLoading_ = true;
};

// A chip or cell of the filter forms: its text, selected or not, tappable.
class FilterChip : public QWidget {
    Q_OBJECT
public:
    // imdb: a selected chip has white text; genre: a selected cell has red text.
    enum class Look { imdb, genre };
    FilterChip(QString text, bool selected, Look look, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    bool selected_;
    Look look_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

}  // namespace catalogue
