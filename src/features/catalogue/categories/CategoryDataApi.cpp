/*
 * Fetches the two category endpoints and turns each answer into its model in a continuation of the
 * request. The checks go from outside in: body, success envelope, "data" object, then the model's
 * own parser. A throw at any of these steps becomes the failure of the returned future, not an
 * exception at the call.
 */
#include "features/catalogue/categories/CategoryDataApi.h"

#include "core/ApiException.h"

#include <nlohmann/json.hpp>

namespace catalogue {

using nlohmann::json;

QFuture<CategoriesData> CategoryDataApi::fetchCategoriesData(const QString& type) const {
    return apiGet(kCategoriesDataPath, {{QStringLiteral("type"), type}}).then([](const ApiResponse& r) {
        // Must come first, since the lookup of "data" below dereferences the body.
        if (!r.hasBody()) throw ApiException(QStringLiteral("Empty response"));
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Category data request failed"));
        const auto data = r.body->find("data");
        if (data == r.body->end() || !data->is_object())
            throwMalformed(QStringLiteral("categories data is not an object"));
        return CategoriesData::fromJson(*data);
    });
}

QFuture<FilterData> CategoryDataApi::fetchFilterData() const {
    return apiGet(kFilterDataPath).then([](const ApiResponse& r) {
        if (!r.hasBody()) throw ApiException(QStringLiteral("Empty response"));
        if (!isSuccessEnvelope(r)) throw ApiException(QStringLiteral("Filter data request failed"));
        const auto data = r.body->find("data");
        // The missing-member test has to precede is_object(), because the end iterator must not be
        // dereferenced.
        if (data == r.body->end() || !data->is_object())
            throw ApiException(QStringLiteral("Malformed filter data payload"));
        return FilterData::fromJson(*data);
    });
}

}  // namespace catalogue
