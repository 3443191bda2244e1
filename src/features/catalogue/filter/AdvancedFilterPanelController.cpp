/*
 * Holds the state behind the advanced filter form: the option lists from the repository, five
 * toggles, nine selections and the director's name. Changes to toggles, selections and the load
 * state end in the changed signal, on which a view reads everything anew through the getters.
 * Construction starts the first load, and buildFilterQuery turns the state into query pairs
 * whenever it is asked.
 */
#include "features/catalogue/filter/AdvancedFilterPanelController.h"

#include "features/catalogue/categories/CategoryDataRepository.h"

namespace catalogue {

namespace {
// These texts are lookup keys as well as words on screen. The panel writes the same literals when
// it builds its form, so a change here must be made there too, or the lookup finds no entry.
const QString kSeries = QStringLiteral("سریال");
const QString kAnime = QStringLiteral("انیمه");
const QString kMovie = QStringLiteral("فیلم");
const QString kSub = QStringLiteral("زیرنویس");
const QString kDub = QStringLiteral("دوبله");
const QString kGenre = QStringLiteral("ژانر");
const QString kAge = QStringLiteral("رده سنی");
const QString kCountry = QStringLiteral("کشور");
const QString kFromYear = QStringLiteral("از سال");
const QString kToYear = QStringLiteral("تا سال");
const QString kLanguage = QStringLiteral("زبان");
const QString kImdb = QStringLiteral("امتیاز");
const QString kOrder = QStringLiteral("ترتیب نمایش");
const QString kStatus = QStringLiteral("وضعیت پخش");
const QString kPopular = QStringLiteral("محبوب\u200cترین");
}  // namespace

QStringList AdvancedFilterPanelController::toggleNames() { return {kSeries, kAnime, kMovie, kSub, kDub}; }

QStringList AdvancedFilterPanelController::selectionKeys() {
    return {kGenre, kAge, kCountry, kFromYear, kToYear, kLanguage, kImdb, kOrder, kStatus};
}

// buildFilterQuery strips the leading word to get the number, so a new option must keep the same
// prefix.
QStringList AdvancedFilterPanelController::imdbOptions() {
    return {QStringLiteral("بالای 8"), QStringLiteral("بالای 7"), QStringLiteral("بالای 6"), QStringLiteral("بالای 5")};
}

QStringList AdvancedFilterPanelController::orderOptions() { return {QStringLiteral("جدیدترین"), kPopular}; }

// Seeds an entry for every name and key, because flip and select only change entries that exist.
// The repository is used at once and must not be null. No listener can be connected yet, so the
// creator has to read the state itself after construction.
AdvancedFilterPanelController::AdvancedFilterPanelController(CategoryDataRepository* repository, QObject* parent)
    : QObject(parent), repository_(repository) {
    for (const QString& t : toggleNames()) toggles_.append({t, false});
    for (const QString& k : selectionKeys()) selections_.append({k, std::nullopt});
    loadPanelFilterData();
}

// Announces the loading state before asking the repository, then again on the result. Toggles,
// selections and the director's name are not touched, so a reload keeps the user's choices. A
// failure leaves the earlier lists in place but sets the error flag.
void AdvancedFilterPanelController::loadPanelFilterData(bool force) {
    loading_ = true;
    error_ = false;
    Q_EMIT changed();
    loads_.run(
        this, repository_->loadFilterData(force),
        [this](const FilterData& data) {
            genres_ = data.genres;
            countries_ = data.countries;
            ages_ = data.ages;
            years_ = data.years;
            languages_ = data.languages;
            statuses_ = data.statuses;
            loading_ = false;
            // The statuses alone make no form.
            error_ = data.genres.isEmpty() && data.countries.isEmpty() && data.years.isEmpty() &&
                data.languages.isEmpty() && data.ages.isEmpty();
            Q_EMIT changed();
        },
        [this] {
            loading_ = false;
            error_ = true;
            Q_EMIT changed();
        });
}

QStringList AdvancedFilterPanelController::optionsFor(const QString& key) const {
    QStringList list;
    if (key == kGenre)
        list = genres_;
    else if (key == kAge)
        list = ages_;
    else if (key == kCountry)
        list = countries_;
    else if (key == kFromYear || key == kToYear)
        list = years_;
    else if (key == kLanguage)
        list = languages_;
    else if (key == kImdb)
        list = imdbOptions();
    else if (key == kOrder)
        list = orderOptions();
    else if (key == kStatus)
        list = statuses_;
    return list.isEmpty() ? QStringList{unknownOption()} : list;
}

bool AdvancedFilterPanelController::toggle(const QString& name) const {
    for (const auto& [n, on] : toggles_)
        if (n == name) return on;
    return false;
}

std::optional<QString> AdvancedFilterPanelController::selection(const QString& key) const {
    for (const auto& [k, v] : selections_)
        if (k == key) return v;
    return std::nullopt;
}

// Emits changed even when no entry has this name.
void AdvancedFilterPanelController::flip(const QString& name) {
    for (auto& entry : toggles_)
        if (entry.first == name) entry.second = !entry.second;
    Q_EMIT changed();
}

void AdvancedFilterPanelController::select(const QString& key, const QString& option) {
    for (auto& entry : selections_)
        if (entry.first == key) entry.second = option;
    Q_EMIT changed();
}

// The name is emptied before directorCleared goes out, so a listener that reads it back finds it
// empty. The closing changed updates the toggles and dropdowns.
void AdvancedFilterPanelController::reset() {
    for (auto& entry : toggles_) entry.second = false;
    for (auto& entry : selections_) entry.second.reset();
    director_.clear();
    Q_EMIT directorCleared();
    Q_EMIT changed();
}

// A choice's value; the stand-in of an empty list ("نامشخص") is no value.
QString AdvancedFilterPanelController::valueOf(const QString& key) const {
    const std::optional<QString> chosen = selection(key);
    if (!chosen) return {};
    const QStringList offered = optionsFor(key);
    // Both tests are needed: the same word offered by a real list among other options counts as a
    // value.
    if (*chosen == unknownOption() && offered == QStringList{unknownOption()}) return {};
    return *chosen;
}

AdvancedFilterPanelController::Pairs AdvancedFilterPanelController::buildFilterQuery() const {
    // The order is fixed, whatever order the toggles were tapped in: series and movie give
    // "movie,series", and none gives an empty string.
    QStringList types;
    if (toggle(kMovie)) types << QStringLiteral("movie");
    if (toggle(kSeries)) types << QStringLiteral("series");
    if (toggle(kAnime)) types << QStringLiteral("anime");
    QString minImdb = valueOf(kImdb);
    // "بالای 7" becomes "7"; with no choice the text stays empty.
    minImdb.remove(QStringLiteral("بالای "));
    // Anything but the popular option, no choice included, sorts by newest.
    const QString sort = valueOf(kOrder) == kPopular ? QStringLiteral("popular") : QStringLiteral("newest");
    auto flag = [this](const QString& name) { return toggle(name) ? QStringLiteral("true") : QStringLiteral("false"); };
    // All thirteen keys are present on every call. An unset filter is sent as an empty value,
    // while sort, dub and sub have one in every case.
    return {
        {QStringLiteral("type"), types.join(u',')},
        {QStringLiteral("genre"), valueOf(kGenre)},
        {QStringLiteral("min_year"), valueOf(kFromYear)},
        {QStringLiteral("max_year"), valueOf(kToYear)},
        {QStringLiteral("country"), valueOf(kCountry)},
        {QStringLiteral("language"), valueOf(kLanguage)},
        {QStringLiteral("age"), valueOf(kAge)},
        {QStringLiteral("min_imdb"), minImdb.trimmed()},
        {QStringLiteral("sort"), sort},
        {QStringLiteral("status"), valueOf(kStatus)},
        {QStringLiteral("director"), director_.trimmed()},
        {QStringLiteral("dub"), flag(kDub)},
        {QStringLiteral("sub"), flag(kSub)},
    };
}

}  // namespace catalogue
