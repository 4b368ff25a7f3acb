// SPDX-License-Identifier: MIT
#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// _MOTIF_WM_HINTS as xprop prints it: flags, functions, decorations, ...
struct MotifHints
{
    enum Flag : uint { HasFunctions = 1, HasDecorations = 2 };
    // In the Motif convention FuncAll turns the mask round, so the other bits then name what is
    // taken away.
    enum Function : uint { FuncAll = 1, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32 };
    enum Decoration : uint {
        DecorAll = 1,
        DecorTitle = 8,
        DecorMenu = 16,
        DecorMinimize = 32,
        DecorMaximize = 64
    };

    uint flags = 0;
    uint functions = 0;
    uint decorations = 0;

    // Reads the first three values after "= " and ignores any that follow. Gives nullopt when they
    // are absent, as when the window lacks the property, or when a hex digit is upper case.
    static std::optional<MotifHints> parse(const QString& xpropOutput)
    {
        static const QRegularExpression numbers(
            QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"));
        const QRegularExpressionMatch match = numbers.match(xpropOutput);
        if (!match.hasMatch())
            return std::nullopt;
        // Base 16 accepts the captured 0x prefix: 0x28 becomes 40, which is FuncMinimize +
        // FuncClose.
        return MotifHints{match.captured(1).toUInt(nullptr, 16),
                          match.captured(2).toUInt(nullptr, 16),
                          match.captured(3).toUInt(nullptr, 16)};
    }
};
