#pragma once

#include <functional>

class QWidget;

namespace account {

// Views other features put into the profile tab (the watchlist rail, the
// support card). Set once at start-up; an empty factory leaves its slot empty.
struct ProfileTabSlots {
    std::function<QWidget*(QWidget* parent)> watchlistRail;
    std::function<QWidget*(QWidget* parent)> supportCard;
};
ProfileTabSlots& profileTabSlots();

}  // namespace account
