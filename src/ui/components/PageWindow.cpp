/*
 * Reduces a page count to the few entries a bar shows: both end pages, some pages between them and
 * gap markers, with one shared shape for both bars.
 */
#include "ui/components/PageWindow.h"

namespace {
constexpr PageWindowEntry kEllipsis{0};

// Shared shape; `nearStart` and `nearEnd` are the thresholds that differ between the bars.
std::vector<PageWindowEntry> window(int p, int n, bool nearStart, bool nearEnd) {
    std::vector<PageWindowEntry> out;
    // A count of zero or less gives an empty list.
    if (n <= 3) {
        for (int i = 1; i <= n; ++i) out.push_back({i});
        return out;
    }
    out.push_back({1});
    if (nearStart) {
        out.insert(out.end(), {{2}, {3}, kEllipsis});
    } else if (nearEnd) {
        out.insert(out.end(), {kEllipsis, {n - 2}, {n - 1}});
    } else {
        // For p = 5 and n = 10 this yields 1 ... 4 5 6 ... 10.
        out.insert(out.end(), {kEllipsis, {p - 1}, {p}, {p + 1}, kEllipsis});
    }
    out.push_back({n});
    return out;
}
}  // namespace

std::vector<PageWindowEntry> paginationBarWindow(int p, int n) { return window(p, n, p <= 2, p >= n - 1); }

std::vector<PageWindowEntry> paginationBarLiteWindow(int p, int n) { return window(p, n, p <= 3, p >= n - 2); }
