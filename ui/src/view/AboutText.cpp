// SPDX-License-Identifier: MIT
#include "ui/AboutText.h"

#include "ui/Config.h"
#include "ui/Constants.h"

#include <QStringList>

namespace ui {

// Supplies the texts AboutWindow shows: one line for each of its labels and the long text for its
// edit box. The name and both addresses come from macros that must be string literals, as
// QStringLiteral takes nothing else. Label lines and long text call the same address functions, so
// a changed address reaches both.
QString makerName() { return QStringLiteral(OSTAVEL_MAKER_NAME); }
QString programAddress() { return QStringLiteral(OSTAVEL_PROGRAM_ADDRESS); }
QString personalAddress() { return QStringLiteral(OSTAVEL_PERSONAL_ADDRESS); }

// aboutText() reads applicationVersion too, which keeps the label and the long text on one
// version.
QString versionLine()
{
    return applicationTitle + QStringLiteral(" - Version ") + applicationVersion;
}

// The Windows version information carries the same line.
QString rightsLine() { return QString::fromUtf8(OSTAVEL_RIGHTS_LINE); }

QString programContactLine() { return QStringLiteral("About Ostavel:     ") + programAddress(); }

// The words before the address are as long here as in programContactLine(), 14 characters and 5
// spaces, so both addresses start after 19 characters. Reword one and the other needs new padding.
QString otherContactLine() { return QStringLiteral("Anything else:     ") + personalAddress(); }

QString aboutText()
{
    // A line that ends in a space keeps it: the box wraps the text itself.
    const QStringList lines = {
        QStringLiteral("Welcome to Ostav. A quick and easy encryption "),
        QStringLiteral("program. Ideal for sending secret messages over "),
        QStringLiteral("the internet or just to encrypt ASCII files. To "),
        QStringLiteral("scramble some text, copy it to the clipboard and "),
        QStringLiteral("then press the paste button. Enter the key you "),
        QStringLiteral("want to use in the key box and press scramble. Now "),
        QStringLiteral("press the copy button. You can paste it into any "),
        QStringLiteral("windows E-Mail program or text editor. To decode "),
        QStringLiteral("text, do the same with the unscramble button."),
        QString(),
        QStringLiteral("Encryption keys may only be made up of numbers. Future versions "),
        QStringLiteral("will include: Encryption of numbers and other "),
        QStringLiteral("symbols, Not just numbers as key, and maybe "),
        QStringLiteral("colours and styles to the text. A help file will also "),
        QStringLiteral("be implemented."),
        QString(),
        QStringLiteral("Ostav ") + applicationVersion + QStringLiteral(" is the work of ")
            + makerName() + QStringLiteral(", who "),
        QStringLiteral("keeps all rights to it. The author takes no responsibility "),
        QStringLiteral("for anything Ostav might do to your system."),
        QString(),
        QStringLiteral("To write about Ostav, its use or its faults, "),
        QStringLiteral("E-Mail ") + programAddress() + QStringLiteral(". "),
        QStringLiteral("To talk about anything else, write to me at "),
        personalAddress() + QStringLiteral("."),
        QString(),
        QStringLiteral("If you like Ostav, please E-Mail me."),
    };
    // join() puts a break only between entries, so the last line gets its own here. An empty entry
    // becomes a blank line: "a", "", "b" gives a, two breaks, b, one break.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace ui
