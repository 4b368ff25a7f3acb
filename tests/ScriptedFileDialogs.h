#pragma once

#include "ui/FileDialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

// Answers the Open and Save dialogs from a queue of paths (an empty one is a
// Cancel) and records every request. With nothing queued a dialog is
// cancelled and counted in unanswered.
class ScriptedFileDialogs : public ui::FileDialogs
{
public:
    void confirm(const QString& path) { m_answers.enqueue(path); }
    void cancel() { m_answers.enqueue(QString()); }
    int pendingAnswers() const { return int(m_answers.size()); }

    QString getFileName(QWidget*, const ui::FileDialogRequest& request) override
    {
        requests.append(request);
        if (m_answers.isEmpty()) {
            ++unanswered;
            return {};
        }
        return m_answers.dequeue();
    }

    QList<ui::FileDialogRequest> requests;
    int unanswered = 0;

private:
    QQueue<QString> m_answers;
};
