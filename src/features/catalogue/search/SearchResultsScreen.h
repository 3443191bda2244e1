/*
 * Declares a page that redraws itself from its controller and keeps the text and filter it was
 * opened with.
 */
#pragma once

#include "features/catalogue/search/SearchRequest.h"
#include "ui/components/CataloguePage.h"

#include <optional>

namespace catalogue {

class SearchResultsController;

// The titles matching a text, an advanced filter or both.
class SearchResultsScreen : public CataloguePage {
    Q_OBJECT
public:
    SearchResultsScreen(QString query, std::optional<SearchFilter> filter, SearchResultsController* controller,
                        QWidget* parent = nullptr);
    ~SearchResultsScreen() override;
    // Describes the page by its text alone; the filter is not part of it.
    PageDescriptor pageDescriptor() const override { return pages::searchResults(query_); }
    SearchResultsController* controller() const { return controller_; }

protected:
    // Redraws from what the controller holds, without a new request.
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    QString query_;
    std::optional<SearchFilter> filter_;
    SearchResultsController* controller_;
};

}  // namespace catalogue
