#pragma once

#include "ui/components/CaptionedBox.h"

// The settings pages and lists call the captioned box by this name.
using TitledPanel = CaptionedBox;
