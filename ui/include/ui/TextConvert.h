// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace ui {

// QString and the cipher share UTF-16 units, so crossing is a plain copy.
inline std::u16string_view view(QStringView text)
{
    return std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()));
}

inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ui
