// SPDX-License-Identifier: MIT
#pragma once

// Platform services the benchmarks script, so that no figure waits on a
// real dialog or on the desktop's clipboard.

#include "ui/Clipboard.h"
#include "ui/FileDialogs.h"
#include "ui/MessageDialogs.h"

#include <QString>

#include <optional>
#include <utility>

// A clipboard that holds what it was given, in this process only.
class StaticClipboard : public ui::Clipboard
{
public:
    QString held;
    bool clear() override { return true; }
    bool setText(const QString& text) override
    {
        held = text;
        return true;
    }
    std::optional<QString> text() override { return held; }
};

// A file dialog that picks `next` once, then is cancelled until given
// another path.
class OnePathDialogs : public ui::FileDialogs
{
public:
    QString next;
    QString getFileName(QWidget*, const ui::FileDialogRequest&) override
    {
        return std::exchange(next, QString());
    }
};

// Message dialogs that count what they were asked to show and answer Yes
// (or Ok) at once: a figure with a message shown measured a refusal.
class CountingMessageDialogs : public ui::MessageDialogs
{
public:
    int shown = 0;
    Answer show(QWidget*, const QString&, Buttons buttons, const QString&) override
    {
        ++shown;
        return buttons == YesNo ? Yes : Ok;
    }
};
