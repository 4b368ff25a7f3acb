// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>

namespace ui::clipboard {

enum class X11Selection { Clipboard, Primary };

// Reads the plain text of an X11 selection that another program owns, over
// an X connection of the program's own, and gives up when `deadline`
// passes: Qt's own reader waits five seconds at each step for an owner that never answers
// and then reports no text. The empty text when nobody owns the selection
// or the owner offers no text; nullopt when it offers text and does not
// deliver it in time (hung, stalled, gone, or refused by the server).
// A text longer than `maxBytes` is read only that far: what it gives back
// then is the text's beginning.
std::optional<QString> readX11Selection(X11Selection selection,
                                        std::chrono::steady_clock::time_point deadline,
                                        std::size_t maxBytes);

} // namespace ui::clipboard
