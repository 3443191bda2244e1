/*
 * Loads the titles for a text or filter once and then sorts and pages them locally. The
 * constructor takes genre, minimum rating and sort out of the filter; each load writes the current
 * values back before sending it, so the fields lead and the filter follows. The answer goes into
 * list_, is sorted and set to page 1 before changed() is emitted. Changing the sort or page works
 * on the held list, while changing genre or minimum loads again.
 */
#include "features/catalogue/search/SearchResultsController.h"

#include "core/ClientPaging.h"
#include "core/MediaSort.h"
#include "core/TextUtils.h"
#include "features/catalogue/listing/FilterParams.h"
#include "features/catalogue/listing/ListingPageSize.h"
#include "features/catalogue/media/MediaService.h"

#include <algorithm>

namespace catalogue {

namespace {
// The label of a wire value the filter carries; the default label for any other.
QString sortLabelOfWireValue(const QString& wire) {
    for (const QString& label : mediaSortLabels())
        if (mediaSortApiValueOfLabel(label) == wire) return label;
    return defaultSortLabel();
}

// A rating that is not a number counts as 0.0, which puts it behind the positive ones in the
// rating order.
double ratingOf(const MediaCard& card) {
    bool ok = false;
    const double v = card.rating.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}
}  // namespace

SearchResultsController::SearchResultsController(QString query, std::optional<SearchFilter> filter, MediaService* media,
                                                 QObject* parent)
    : QObject(parent), media_(media), query_(std::move(query)), filter_(std::move(filter)), sort_(defaultSortLabel()),
      genre_(allGenresLabel()) {
    if (filter_) {
        const QString genre = filterValueText(filterValue(*filter_, QStringLiteral("genre")));
        genre_ = genre.isEmpty() ? allGenresLabel() : genre;
        qint64 minimum = 0;
        // A missing or unreadable minimum leaves minImdb_ at 0; "7" sets it to 7.
        if (parseDecimalInt(filterValueText(filterValue(*filter_, QStringLiteral("min_imdb"))).trimmed(), &minimum))
            minImdb_ = int(minimum);
        sort_ = sortLabelOfWireValue(filterValueText(filterValue(*filter_, QStringLiteral("sort"))));
    }
    loadSearchResults();
}

QString SearchResultsController::title() const {
    if (filter_ && query_.isEmpty()) return QStringLiteral("نتایج فیلتر پیشرفته");
    if (!query_.isEmpty()) return QStringLiteral("جستجو: ") + isolateIfLatin(query_);
    return QStringLiteral("نتایج جستجو");
}

void SearchResultsController::loadSearchResults() {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    if (filter_) {
        // The all-genres label is only for display; the filter carries an empty text in its place.
        setFilterValue(*filter_, QStringLiteral("genre"), genre_ == allGenresLabel() ? QString() : genre_);
        setFilterValue(*filter_, QStringLiteral("min_imdb"), minImdb_);
        setFilterValue(*filter_, QStringLiteral("sort"), mediaSortApiValueOfLabel(sort_));
    }
    loads_.run(
        this, media_->searchTitles(SearchRequest{query_, filter_}),
        [this](const QList<MediaCard>& items) {
            list_.setItems(items);
            sortSearchResults();
            loading_ = false;
            Q_EMIT changed();
        },
        [this] {
            // A failed load also discards the titles of the load before it.
            list_.clear();
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

void SearchResultsController::setSort(const QString& label) {
    // The server learns of the new sort only at the next load, and only if there is a filter to
    // carry it.
    sort_ = label;
    sortSearchResults();
    Q_EMIT changed();
}

void SearchResultsController::setFilter(const QString& genre, int minImdb) {
    genre_ = genre.isEmpty() ? allGenresLabel() : genre;
    minImdb_ = minImdb;
    // From here on the search has a filter, so later loads send it along with the text.
    if (!filter_) filter_ = SearchFilter{{QStringLiteral("type"), QStringLiteral("movie")}};
    loadSearchResults();
}

void SearchResultsController::sortSearchResults() {
    if (list_.items().isEmpty()) return;
    const MediaSort order = mediaSortFromLabel(sort_);
    // Checked apart from the enum value, which alone does not tell whether the label is one of the
    // known ones.
    const bool known = mediaSortLabels().contains(sort_);
    if (!known) {
        list_.firstPage();  // another label keeps the server's order
        return;
    }
    switch (order) {
    // Ids stand for age: the smaller id counts as older. The default, newest and popular orders
    // all use the reverse, larger ids first.
    case MediaSort::oldest: list_.sortBy([](const MediaCard& a, const MediaCard& b) { return a.id < b.id; }); break;
    case MediaSort::imdb:
        list_.sortBy([](const MediaCard& a, const MediaCard& b) { return ratingOf(a) > ratingOf(b); });
        break;
    case MediaSort::defaultSort:
    case MediaSort::newest:
    case MediaSort::popular: list_.sortBy([](const MediaCard& a, const MediaCard& b) { return a.id > b.id; }); break;
    }
    list_.firstPage();
}

int SearchResultsController::pageSize() const {
    // Static, so all controllers share one slot, made at the first call.
    static ListingPageSizeSlot slot;
    return slot.value();
}

int SearchResultsController::totalPages() const { return list_.totalPages(); }
QList<MediaCard> SearchResultsController::pageItems() const { return list_.pageItems(); }

void SearchResultsController::setPage(int page) {
    // A page the pager does not accept causes no signal and so no redraw.
    if (!list_.setPage(page)) return;
    Q_EMIT changed();
}

}  // namespace catalogue
