// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Reads the font list from the font configuration, which the toolkit would
// otherwise do when the main window's first caption needs a face. Any
// thread may do it: run alongside the window's construction, it keeps the
// reading off the way to the window's first appearance. Needs the
// application object.
void prepareForMainWindow();

} // namespace ui
