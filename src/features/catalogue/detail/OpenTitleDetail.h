#pragma once

#include "core/ContentRef.h"

struct MediaCard;
class QWidget;

namespace catalogue {

// Pushes the title page of a card on the nested navigator (150 ms): the tap
// action of every poster rail and grid.
void openTitleDetailFromCard(const MediaCard& card);
// Pushes the title page of a title the caller already holds (full or partial).
void openTitleDetail(const ContentRef& content);

}  // namespace catalogue
