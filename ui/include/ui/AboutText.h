// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace ui {

// The texts of the About window. The maker's name, the rights line made from
// it and the two addresses are build settings (OSTAVEL_MAKER_NAME,
// OSTAVEL_RIGHTS_LINE, OSTAVEL_PROGRAM_ADDRESS, OSTAVEL_PERSONAL_ADDRESS in
// ui/Config.h).
QString makerName();
QString programAddress();
QString personalAddress();

QString versionLine();        // Label1
QString rightsLine();         // Label2
QString programContactLine(); // Label3
QString otherContactLine();   // Label4

// The scrollable text, Text1: 26 lines, each ending in CR LF.
QString aboutText();

} // namespace ui
