#pragma once

#include <vector>

// One entry of a page-number bar: a page number, or the untappable "..." (page 0).
struct PageWindowEntry {
    int page = 0;
    bool isEllipsis() const { return page == 0; }
    bool operator==(const PageWindowEntry&) const = default;
};

// The entries of PaginationBar (and the news list's bar), left to right, for
// the shown page p and the page count n.
std::vector<PageWindowEntry> paginationBarWindow(int p, int n);
// The entries of PaginationBarLite: the same shape with the thresholds moved by one.
std::vector<PageWindowEntry> paginationBarLiteWindow(int p, int n);
