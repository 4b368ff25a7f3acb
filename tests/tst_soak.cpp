// SPDX-License-Identifier: MIT
// A few thousand random edits, writes, undos and commands through the real
// window, checking the message area's promises after every step.
#include "WindowFixture.h"

#include "cipher/uppercase.h"
#include "ui/TextConvert.h"

#include <QRandomGenerator>
#include <QSignalSpy>

// Plays one long random session on a single window, so that each step starts from whatever the
// earlier ones left behind. A step records the text and caret, clears the notification spy, does
// one action and sets flags saying what kind it was. The checks after the switch use those flags
// to choose which rules apply.
class SoakTest : public QObject
{
    Q_OBJECT
private slots:
    void randomSession();
};

void SoakTest::randomSession()
{
    // Without the variable each run gets a new seed. Failure messages print it, so setting
    // OSTAVEL_SOAK_SEED to that number repeats the same choices, provided OSTAVEL_SOAK_STEPS
    // allows enough steps to reach the failure.
    const quint32 seed = qEnvironmentVariableIsSet("OSTAVEL_SOAK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("OSTAVEL_SOAK_SEED"))
                             : QRandomGenerator::global()->generate();
    const int steps = qEnvironmentVariableIsSet("OSTAVEL_SOAK_STEPS")
                          ? qEnvironmentVariableIntValue("OSTAVEL_SOAK_STEPS")
                          : 3000;
    QRandomGenerator random(seed);
    WindowFixture f;
    ui::MessageArea* area = f.message();
    QSignalSpy notified(area, &ui::MessageArea::changed);
    // Mixes both cases, signs that have no case, and accented letters. The capital of ÿ lies
    // outside Latin-1, and ß becomes two letters in full case mapping, while the caret check below
    // expects one place for each typed character.
    const QString typable = QString::fromUtf8("abcxyzABCXYZ 019{}.,àÿßéœ");

    for (int step = 0; step < steps; ++step) {
        const QString before = area->text();
        const int caretBefore = area->selectionStart();
        // Cleared for each step, so the counts below belong to this step's action alone.
        notified.clear();
        QString what;
        bool typed = false;
        // Typing replaces any selection, so the caret should land one after the old selection
        // start. Case 11 moves the caret first and sets its own value.
        int expectedCaret = caretBefore + 1;
        bool programWrite = false;
        bool command = false;
        area->setFocus();
        // Cases 0 to 3 share one body, so about a third of the steps type a character.
        switch (random.bounded(12)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const QString ch = typable.mid(random.bounded(typable.size()), 1);
            // The character travels as the event's text with no real key code, which works for the
            // accented letters as well.
            QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, ch, Qt::NoModifier);
            what = QStringLiteral("type ") + ch;
            typed = true;
            break;
        }
        case 4:
            QTest::keyClick(area, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            what = QStringLiteral("delete");
            break;
        case 5:
            QTest::keyClick(area, random.bounded(2) ? Qt::Key_Return : Qt::Key_Left);
            what = QStringLiteral("return or left");
            break;
        case 6: {
            // Writes 0 to 29 characters, so an empty text comes up too, and about one write in
            // three ends in a line break.
            QString text;
            for (int i = random.bounded(0, 30); i > 0; --i)
                text += typable.mid(random.bounded(typable.size()), 1);
            if (random.bounded(3) == 0)
                text += QStringLiteral("\r\n");
            area->setText(text);
            what = QStringLiteral("write ") + text;
            programWrite = true;
            break;
        }
        case 7:
            // Goes up to one past the end: with 10 characters the value can be 11, so a start out
            // of range is tried as well.
            area->setSelectionStart(random.bounded(int(before.size()) + 2));
            what = QStringLiteral("move caret");
            break;
        case 8:
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
            what = QStringLiteral("undo");
            break;
        case 9:
            QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            what = QStringLiteral("redo");
            break;
        case 10:
            f.key()->setText(QString::number(random.bounded(1000000)));
            f.button(random.bounded(2) ? "Command1" : "Command2")->click();
            what = QStringLiteral("scramble or unscramble");
            command = true;
            break;
        case 11:
            area->setSelectionStart(random.bounded(int(before.size()) + 1));
            // Read back from the area instead of reusing the random number, so the expectation
            // follows where the caret really is. If it is at the end, Shift+Right selects nothing
            // and the q is simply added; the expected caret is the same.
            expectedCaret = area->selectionStart() + 1;
            QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier);
            QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, QStringLiteral("q"),
                                Qt::NoModifier);
            what = QStringLiteral("type over a selection");
            typed = true;
            break;
        }

        const QString after = area->text();
        const QString context =
            QStringLiteral("seed %1, step %2 (%3): \"%4\" -> \"%5\", %6 notifications")
                .arg(seed)
                .arg(step)
                .arg(what, before, after)
                .arg(notified.count());
        // Holds after every kind of step, program writes and undo included: no lower-case letter
        // is left in the area.
        QVERIFY2(!cipher::hasLower(ui::view(after)), qPrintable(context));
        if (typed)
            QVERIFY2(area->selectionLength() == 0, qPrintable(context));
        if (after == before) {
            // Writing the text that is already there must not notify. Other steps that change
            // nothing may.
            QVERIFY2(notified.count() == 0 || !programWrite, qPrintable(context));
        } else {
            // One write or edit: its own notification, and fixcase's write
            // inside it at most once. A command makes several writes.
            QVERIFY2(notified.count() >= 1 && (command || notified.count() <= 2),
                     qPrintable(context));
        }
        // Stricter than the range above: typing notifies exactly once, so no second write may
        // follow it. A typed character that left the text as it was is not held to this.
        if (typed && after != before) {
            QVERIFY2(notified.count() == 1, qPrintable(context));
            QVERIFY2(area->selectionStart() == expectedCaret, qPrintable(context));
        }
        // A program write that changes the text puts the caret back at the start.
        if (programWrite && after != before)
            QVERIFY2(area->selectionStart() == 0, qPrintable(context));
    }
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
