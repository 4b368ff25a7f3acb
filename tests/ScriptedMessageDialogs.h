// SPDX-License-Identifier: MIT
#pragma once

#include "ui/MessageDialogs.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QWidget>

// Answers message dialogs from a queue and records every one shown. A dialog
// with OK alone answers 1 without taking from the queue; a Yes/No dialog takes
// the next queued answer, or answers No when none is left (counted in
// unanswered), so an unexpected question never replaces anything.
class ScriptedMessageDialogs : public ui::MessageDialogs
{
public:
    struct Shown
    {
        QString prompt;
        Buttons buttons = OkOnly;
        QString title; // as passed: empty means the application title
        QPointer<QWidget> parent;
    };

    void setNextAnswer(Answer answer) { m_answers.enqueue(answer); }
    int pendingAnswers() const { return int(m_answers.size()); }

    Answer show(QWidget* parent, const QString& prompt, Buttons buttons,
                const QString& title = {}) override
    {
        shown.append({prompt, buttons, title, parent});
        if (buttons != YesNo)
            return Ok;
        if (m_answers.isEmpty()) {
            ++unanswered;
            return No;
        }
        return m_answers.dequeue();
    }

    QStringList prompts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out.append(s.prompt);
        return out;
    }

    void clear()
    {
        shown.clear();
        m_answers.clear();
        unanswered = 0;
    }

    QList<Shown> shown;
    int unanswered = 0;

private:
    QQueue<Answer> m_answers;
};
