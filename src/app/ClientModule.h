#pragma once

// What the launcher (the `kavoro` executable) and the client module it loads agree on: the module's
// place beside the executable, its one entry and what the launcher tells the user when it cannot run.

#include <QString>

class QApplication;
class QWidget;

// The module's file, relative to the folder of the executable (KAVORO_CLIENT_MODULE, set by the build
// from the install layout, which the build folder repeats).
inline const QString kClientModuleRelativePath = QStringLiteral(KAVORO_CLIENT_MODULE);

// The module's entry: called once, on the window's thread, with the application and the window the
// launcher has shown (its first frame painted); it fills the window and returns to the running event loop.
using ClientModuleEntry = void (*)(QApplication* app, QWidget* window);
inline constexpr const char* kClientModuleEntryName = "kavoroStartClient";

// A module that is missing or cannot be loaded: the launcher shows this and ends with this code.
inline const QString kClientModuleMissingMessage = QStringLiteral(
    "برنامه به‌طور کامل نصب نشده یا بخشی از آن آسیب دیده است. لطفاً برنامه را دوباره نصب کنید.");
inline constexpr int kClientModuleMissingExitCode = 4;

// A second copy started on a profile that a running copy holds shows this and ends with this code,
// having written nothing.
inline const QString kProfileInUseMessage = QStringLiteral(
    "برنامه با همین پروفایل هم‌اکنون باز است. از همان پنجره استفاده کنید، یا آن را ببندید و دوباره برنامه را باز کنید.");
inline constexpr int kProfileInUseExitCode = 3;
