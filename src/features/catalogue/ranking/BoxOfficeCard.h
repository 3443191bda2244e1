#pragma once

#include "features/catalogue/ranking/RankingModels.h"

#include <functional>
#include <QWidget>

namespace catalogue {

// One box-office row (no taps).
QWidget* boxOfficeCard(const BoxOfficeItem& item, QWidget* parent = nullptr);

}  // namespace catalogue
