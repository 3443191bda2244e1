#pragma once

#include "features/account/PageWindowFixture.h"
#include "support/TestSupport.h"
#include "ui/foundation/NavigationTimings.h"
#include "ui/foundation/Snackbar.h"
#include "ui/navigation/NavController.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/PageRoute.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>

// The lists' screens sit in the same window as the account pages.
using ListsScreenTest = PageWindowTest;
