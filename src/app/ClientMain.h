#pragma once

// The client's whole run: the application object, the fonts and pages, the
// window with the root application (whose first page, the splash, runs the
// start-up sequence), then the event loop until the client quits. `main` is
// only this; the start-up benchmark starts the client the same way.
int runClient(int argc, char** argv);

#include <QString>

// A second copy started on a profile that a running copy holds shows this
// and ends with this code, having written nothing.
inline const QString kProfileInUseMessage = QStringLiteral(
    "برنامه با همین پروفایل هم‌اکنون باز است. از همان پنجره استفاده کنید، یا آن را ببندید و دوباره برنامه را باز کنید.");
inline constexpr int kProfileInUseExitCode = 3;
