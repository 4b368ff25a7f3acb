#pragma once

#include "ui/Clipboard.h"
#include "ui/MessageDialogs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Message dialogs that answer at once, as if OK (or No) were pressed, and
// keep what they were asked to show.
class RecordingMessageDialogs : public ui::MessageDialogs
{
public:
    struct Shown
    {
        QPointer<QWidget> parent;
        QString prompt;
        int buttons;
        QString title;
    };

    int show(QWidget* parent, const QString& prompt, int buttons, const QString& title) override
    {
        shown.append({parent, prompt, buttons, title});
        return buttons == YesNo ? No : Ok;
    }

    QList<Shown> shown;
};

// An in-memory clipboard that counts the changes made to it.
class RecordingClipboard : public ui::Clipboard
{
public:
    bool clear() override
    {
        ++changes;
        content.clear();
        return true;
    }
    bool setText(const QString& text) override
    {
        ++changes;
        content = text;
        return true;
    }
    std::optional<QString> text() override { return content; }

    QString content;
    int changes = 0;
};
