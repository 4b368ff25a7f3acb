// SPDX-License-Identifier: MIT
#pragma once

class QAbstractScrollArea;

namespace ui {

// For a text box that wraps its lines and never scrolls sideways: turns the
// horizontal scroll bar off and takes it out of the box's accessible tree,
// where Qt lists it, hidden, all the same. The vertical bar, the one left, is
// named by its direction, which readers have no other way of learning.
void dropHorizontalScrollBar(QAbstractScrollArea& box);

} // namespace ui
