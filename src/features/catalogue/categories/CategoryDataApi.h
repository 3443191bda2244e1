#pragma once

#include "core/ApiClient.h"
#include "features/catalogue/categories/CategoriesData.h"
#include "features/catalogue/filter/FilterData.h"

#include <QFuture>

namespace catalogue {

inline const QString kCategoriesDataPath = QStringLiteral("/api/v2/api_categories_data.php");
inline const QString kFilterDataPath = QStringLiteral("/api/v2/api_filter_data.php");

// The categories page's and the filters' data endpoints.
class CategoryDataApi : public ApiClient {
public:
    using ApiClient::ApiClient;

    // GET api_categories_data?type=<wire name>. No body: ApiException "Empty
    // response"; a success whose "data" is not an object: a malformed answer;
    // any other answer: ApiException "Category data request failed".
    QFuture<CategoriesData> fetchCategoriesData(const QString& type) const;

    // GET api_filter_data. No body: ApiException "Empty response"; a success
    // whose "data" is not an object: "Malformed filter data payload"; any other
    // status: "Filter data request failed".
    QFuture<FilterData> fetchFilterData() const;
};

}  // namespace catalogue
