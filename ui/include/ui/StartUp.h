// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Sets up what the toolkit would set up the first time the main window
// needs it, and lets any thread do so: run alongside the window's
// construction, it keeps that work off the way to the window's first
// appearance. Needs the application object.
void prepareForMainWindow();

} // namespace ui
