// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace ui {

// The file access of the Load and Save commands. Each call holds at most one
// open file, in a scoped object, and has closed it again when it returns,
// whatever happened. Each platform has its own definitions:
// ui/src/platform/linux (POSIX) and ui/src/platform/windows. What is said
// here of modes, symlinks and rewriting in place is the POSIX one's; on
// Windows the read-only attribute stands for the mode, a file another
// program holds open without sharing is neither read nor replaced, device
// names (CON, NUL, ...) and paths of MAX_PATH or more are refused before
// anything is opened, the factory is not used, and rewriteInPlace() does not
// exist: a folder that takes no temporary file makes Save fail with nothing
// changed.

// The whole of a regular file, or of the one a symlink points to, read to its
// end whatever length it reports (files under /proc report 0). nullopt for a
// missing or unreadable file, a folder, a named pipe, a device, a file that
// reports or holds more than maxLength bytes and a failing read. Never blocks
// waiting for a writer.
std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxLength);

// Makes the file that replaceFile() writes through, so that a test can hand
// in one that fails part of the way.
using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;

// Replaces the file at path by bytes, returning whether every byte got there.
// The new text takes the old file's place only once it has been written
// whole, so a failure leaves the old file as it was; only where the folder
// cannot take a temporary file is the file rewritten in place, by
// rewriteInPlace(). A read-only file (no write permission bit in its mode) is
// refused even for root, and so is anything but a regular file, a symlink
// loop included. An existing file keeps its permissions and, where allowed,
// its owner.
bool replaceFile(const QString& path, QByteArrayView bytes, const SaveFileFactory& makeFile = {});

// The longest old file rewriteInPlace() takes on: it holds the old text in
// memory until the new one is safely there.
constexpr qint64 maxInPlaceLength = 64 * 1024 * 1024;

// Writes bytes at the start of the open file descriptor, returning whether
// all of them got there; a test hands in one that fails part of the way.
using InPlaceWriter = std::function<bool(int fd, QByteArrayView bytes)>;

// Overwrites the existing regular file at path with bytes, keeping its inode.
// Room for the longer of the old and the new text is reserved first, so a
// full disk or a file size limit fails before anything changes, and a file
// system that cannot reserve room is refused untouched. Any later failure
// writes the old text back. Only a kill part of the way leaves a partly
// written file.
bool rewriteInPlace(const QString& path, QByteArrayView bytes, const InPlaceWriter& write = {});

} // namespace ui
