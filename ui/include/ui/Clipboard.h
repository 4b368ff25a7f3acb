#pragma once

#include <QString>

#include <optional>

namespace ui {

// The system clipboard, plain text only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // Each returns false when the clipboard could not be used.
    virtual bool clear() = 0;
    virtual bool setText(const QString& text) = 0;
    // The clipboard's plain text, empty when it holds no text; nullopt when
    // it cannot be read at all.
    virtual std::optional<QString> text() = 0;
};

} // namespace ui
