#pragma once

#include <optional>
#include <QFuture>
#include <QString>

class QFileDialog;
class QWidget;

namespace account {

// The folder picker of the download settings, opened in `startFolder`. Where
// the desktop offers its own dialog that one is used; otherwise Qt's dialog is
// shown right to left in the dark colours of the client's pages, so it reads
// on the dark theme. Not modal to the event loop: it reports through signals.
QFileDialog* makeFolderPickerDialog(const QString& startFolder, QWidget* parent);

// The profile picture's picker: Qt's file dialog for one picture, themed as the
// folder picker, opened in `startFolder` when it exists, else in the home folder,
// with nothing typed in its name field.
QFileDialog* makeImagePickerDialog(const QString& startFolder, QWidget* parent);

// Shows the picker; the future ends with the chosen folder or none when the
// user cancels. Main thread only.
QFuture<std::optional<QString>> showPlatformFolderPicker(const QString& startFolder);

}  // namespace account
