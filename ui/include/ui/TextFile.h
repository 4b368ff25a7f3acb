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
// whatever happened.

// The whole of a regular file, or of the one a symlink points to, taken in one
// read of its length. nullopt for a missing or unreadable file, a folder, a
// named pipe, a device, a file longer than maxLength and a read that comes up
// short. Never blocks waiting for a writer.
std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxLength);

// Makes the file that replaceFile() writes through, so that a test can hand
// in one that fails part of the way.
using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;

// Replaces the file at path by bytes, returning whether every byte got there.
// The new text takes the old file's place only once it has been written
// whole, so a failure leaves the old file as it was; only where the folder
// cannot take a temporary file is the file written in place. A read-only
// file (no write permission bit in its mode) is refused even for root, and so
// is anything but a regular file. An existing file keeps its permissions and,
// where allowed, its owner.
bool replaceFile(const QString& path, QByteArrayView bytes, const SaveFileFactory& makeFile = {});

} // namespace ui
