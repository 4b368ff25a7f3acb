// SPDX-License-Identifier: MIT
#pragma once

#include "ui/FileDialogs.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QString>

#include <functional>

// Answers the Open and Save dialogs from a queue of paths (an empty one is a
// Cancel) and records every request. With nothing queued a dialog is
// cancelled and counted in unanswered.
class ScriptedFileDialogs : public ui::FileDialogs
{
public:
    // `afterwards` runs as the dialog closes, before the command goes on: the
    // moment another program could change the file.
    void confirm(const QString& path, std::function<void()> afterwards = {})
    {
        m_answers.enqueue({path, std::move(afterwards)});
    }
    void cancel() { m_answers.enqueue({}); }
    int pendingAnswers() const { return int(m_answers.size()); }

    QString getFileName(QWidget*, const ui::FileDialogRequest& request) override
    {
        requests.append(request);
        if (m_answers.isEmpty()) {
            ++unanswered;
            return {};
        }
        const auto [path, afterwards] = m_answers.dequeue();
        if (afterwards)
            afterwards();
        return path;
    }

    QList<ui::FileDialogRequest> requests;
    int unanswered = 0;

private:
    QQueue<QPair<QString, std::function<void()>>> m_answers;
};
