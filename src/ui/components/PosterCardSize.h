#pragma once

#include "core/DeviceType.h"

class QWidget;

// The poster card size of the title rails: 160 on mobile, 172 on tablet, 184
// on desktop; the height keeps the card's 1.61875 ratio.
double posterCardWidth(DeviceType type);
double posterCardHeight(DeviceType type);
// The same for the device type of the view's window.
double posterCardWidth(const QWidget* context);
double posterCardHeight(const QWidget* context);
