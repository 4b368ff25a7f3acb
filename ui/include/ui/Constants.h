#pragma once

#include <QString>

namespace ui {

inline const QString applicationTitle = QStringLiteral("Ostavel");
inline const QString promptText = QStringLiteral("Type Your Message Here!");
inline const QString applicationVersion = QStringLiteral("1.00");

// Places and sizes are laid out in twips; 15 make a pixel at 96 dpi.
constexpr int twips(int value) { return value / 15; }

} // namespace ui
