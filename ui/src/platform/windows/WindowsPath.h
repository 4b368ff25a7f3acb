// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace ui::windows {

// The path as Windows' wide-character file functions take it, or nullopt for
// one that can only lead to trouble: empty, MAX_PATH or longer, a device
// (CON, NUL, COM1, LPT1 and the rest, with or without an extension, in any
// folder), the \\.\ and \\?\ namespaces, or an alternate data stream. Such a
// path is refused before anything is opened, so that a device never is.
std::optional<std::wstring> fileApiPath(const QString& path);

} // namespace ui::windows
