// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace ui::clipboard {

enum class X11Selection { Clipboard, Primary };

// What a read does once it has taken `after`: `call` runs then, once.
struct SlowRead
{
    std::chrono::milliseconds after{0};
    std::function<void()> call;
};

// Reads the plain text of an X11 selection that another program owns, over
// an X connection of the program's own. Qt's own reader waits five seconds
// at each step for an owner that never answers and then reports no text;
// this one goes on as long as the owner keeps answering, and gives up when
// it has been silent for `patience`. The empty text when nobody owns the
// selection or the owner offers no text; nullopt when it offers text and
// does not deliver it (hung, stalled, gone, or refused by the server).
// A text longer than `maxBytes` is read only that far: what it gives back
// then is the text's beginning. The rest of a piece-by-piece transfer is
// taken and thrown away, for as long as one more wait, and what is left of
// it then by finishUnfinishedTransfers().
std::optional<QString> readX11Selection(X11Selection selection, std::chrono::milliseconds patience,
                                        std::size_t maxBytes, SlowRead slow = {});

// A piece-by-piece transfer that a read stopped taking (past maxBytes, or
// its owner silent) holds the owner up, serving nobody else, until the rest
// of it is taken. Takes and throws away what has arrived of such transfers;
// gives the file descriptor on which more will arrive, or -1 when none is
// left unfinished.
int finishUnfinishedTransfers();

} // namespace ui::clipboard
