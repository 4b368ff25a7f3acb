// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

class MessageArea;

// The area written back without the spaces at its ends: always a write,
// one of identical text when there is nothing to trim.
void trimSpaces(MessageArea& area);

// cipher::addsides applied to the message area in place, one write per
// step: trim, then "{" in front, then "}" behind, each step reading the area
// as the write before it left it. One undo step.
void addsides(MessageArea& area);

// cipher::cutsides applied to the message area in place as two writes: the
// text without its first character, then without its last. Meant for the
// framed text that addsides leaves.
void cutsides(MessageArea& area);

} // namespace ui
