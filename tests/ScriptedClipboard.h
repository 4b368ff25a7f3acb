// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Clipboard.h"

#include <QString>
#include <QStringList>

#include <optional>

// A clipboard a test fills and fails at will. Like a real one it keeps its
// formats side by side: putting text does not drop a picture, only clear()
// does, so a command that forgets to clear leaves the picture behind.
class ScriptedClipboard : public ui::Clipboard
{
public:
    enum Operation { None, Clear, SetText, Text, SelectionText };

    void holdText(const QString& text)
    {
        m_text = text;
        m_picture = false;
    }
    void holdPicture()
    {
        m_text.reset();
        m_picture = true;
    }
    void holdNothing()
    {
        m_text.reset();
        m_picture = false;
    }
    // The primary selection, apart from the clipboard.
    void holdSelectionText(const QString& text) { m_selection = text; }
    // From now on this operation fails and changes nothing.
    void failOn(Operation operation) { m_failing = operation; }

    // What a reader would find: the text, or nothing when there is none.
    std::optional<QString> heldText() const { return m_text; }
    bool holdsPicture() const { return m_picture; }
    // The operations called so far, in order: "clear", "setText", "text",
    // "selectionText".
    const QStringList& calls() const { return m_calls; }

    bool clear() override
    {
        m_calls << QStringLiteral("clear");
        if (m_failing == Clear)
            return false;
        holdNothing();
        return true;
    }

    bool setText(const QString& text) override
    {
        m_calls << QStringLiteral("setText");
        if (m_failing == SetText)
            return false;
        m_text = text;
        return true;
    }

    std::optional<QString> text() override
    {
        m_calls << QStringLiteral("text");
        if (m_failing == Text)
            return std::nullopt;
        return m_text.value_or(QString());
    }

    std::optional<QString> selectionText() override
    {
        m_calls << QStringLiteral("selectionText");
        if (m_failing == SelectionText)
            return std::nullopt;
        return m_selection;
    }

private:
    std::optional<QString> m_text;
    QString m_selection;
    bool m_picture = false;
    Operation m_failing = None;
    QStringList m_calls;
};
