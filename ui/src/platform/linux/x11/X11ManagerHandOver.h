// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace ui::clipboard {

enum class HandOver { NoManager, Taken, NotTaken };

// Whether a clipboard manager (the owner of CLIPBOARD_MANAGER) runs.
bool clipboardManagerRuns();

// Asks the clipboard manager to save the clipboard (SAVE_TARGETS), over a
// connection of its own, and runs the event loop without user input
// meanwhile, so that Qt can hand it the text, until the manager answers or
// `deadline` passes.
HandOver askClipboardManagerToSave(std::chrono::steady_clock::time_point deadline);

} // namespace ui::clipboard
