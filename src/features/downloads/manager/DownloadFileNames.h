#pragma once

// The names of downloaded files: a title made safe as one file name inside the
// download folder, the identity of a target path (two texts naming the same file
// are one), and a free name beside files that belong to no task.

#include "features/downloads/worker/SegmentFiles.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace downloads {

// The largest file name in bytes (UTF-8) that the file systems take.
inline constexpr int kMaxFileNameBytes = 255;
// The longest suffix a download adds to its target's name (".part7", ".kvtmp"; ".kvdl" and ".part" are shorter).
inline constexpr int kLongestDownloadSuffixBytes = 6;
// The longest video extension with its dot (".webm").
inline constexpr int kLongestExtensionBytes = 5;

// Replaces \ / : * ? " < > | and the blank by "_"; removes control characters
// (NUL included) and the bidirectional embedding, override and isolate marks;
// drops one trailing video extension and leading dots and spaces; guards the
// Windows device names (CON, NUL, COM1 ...) with a leading "_"; and cuts the
// name so that it, a video extension and the longest part suffix fit 255 bytes.
QString sanitizeDownloadName(const QString& title);
// `name` cut at a whole character so that name + tail + "." + extension +
// ".partN" fits kMaxFileNameBytes in UTF-8.
QString fitDownloadName(const QString& name, const QString& tail, const QString& extension);
bool isReservedDeviceName(const QString& name);
// The video extensions a title may end with: videoExtensions() of the worker's files.

// One text per file: the clean absolute path, with the folder's links resolved
// when the folder exists.
QString downloadPathIdentity(const QString& savePath);

// folder/name.extension, or the first of folder/name (2).extension, (3), ... that
// `taken` does not claim (the name cut to fit when a number is added).
QString freeDownloadPath(const QString& folder, const QString& name, const QString& extension,
                         const std::function<bool(const QString& path)>& taken);
// Whether a file of a download lies at path: the target, its plan file, a part or its lock.
bool downloadFilesExist(const QString& savePath);
// Whether what an unfinished download keeps lies beside the target: its plan file or a part.
bool downloadPartsExist(const QString& savePath);

}  // namespace downloads
