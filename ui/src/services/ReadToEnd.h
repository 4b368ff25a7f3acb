// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace ui::file {

// Reads an open file to its end, at most `maxLength` bytes. `reportedLength`
// only sizes the buffer: files under /proc report 0 or a page whatever they
// hold, and a file may grow while it is read. `readSome` reads into the
// buffer given and returns the count read, 0 at the end, or a negative
// count on failure. Nothing when the file fails or holds more.
std::optional<QByteArray> readToEnd(qint64 reportedLength, qint64 maxLength,
                                    const std::function<qint64(char*, qint64)>& readSome);

} // namespace ui::file
