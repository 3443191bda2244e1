#pragma once

#include <QFuture>
#include <QString>
#include <optional>

// The platform's folder picker, opened without an initial folder; the future
// ends with the chosen folder or none when the user cancels. Main thread only.
QFuture<std::optional<QString>> showPlatformFolderPicker();
