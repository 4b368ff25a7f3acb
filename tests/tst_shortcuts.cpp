// SPDX-License-Identifier: MIT
// Undo and redo keys pressed while a button has the focus, as it has right
// after a click, still take back and bring back the message's last step.

#include "WindowFixture.h"

// Drives the real window by keyboard to check which widget answers undo and redo. With a command
// button focused, the keys must act on the message. With the key field focused, undo must act on
// the field and leave the message alone. Keys go to whatever widget has the focus, so each test
// sets up the focus before it sends them.
class ShortcutsTest : public QObject
{
    Q_OBJECT
private slots:
    void afterAClick_data();
    void afterAClick();
    void keyFieldKeepsItsOwnUndo();
};

void ShortcutsTest::afterAClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("undo");
    QTest::addColumn<QKeySequence>("redo");
    QTest::addColumn<QString>("done");

    const QKeySequence ctrlZ(Qt::CTRL | Qt::Key_Z);
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    const QKeySequence ctrlShiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // Key 204861735 by default; the test sets 1 so the result is plain.
    QTest::newRow("Scramble, Ctrl+Z, Ctrl+Y") << "Command1" << ctrlZ << ctrlY << "{IFMMP}";
    QTest::newRow("Scramble, Ctrl+Z, Ctrl+Shift+Z")
        << "Command1" << ctrlZ << ctrlShiftZ << "{IFMMP}";
    // With key 1, Command1 moves each letter of HELLO one forward (H to I) and Command2 one back
    // (H to G).
    QTest::newRow("Unscramble, Ctrl+Z, Ctrl+Y") << "Command2" << ctrlZ << ctrlY << "{GDKKN}";
}

void ShortcutsTest::afterAClick()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, undo);
    QFETCH(QKeySequence, redo);
    QFETCH(QString, done);

    WindowFixture f;
    f.key()->setText(QStringLiteral("1"));
    ui::MessageArea* area = f.message();
    area->setFocus();
    // With everything selected, the typed word replaces the fixture's text, so the expected
    // results depend on HELLO alone.
    area->selectAll();
    QTest::keyClicks(area, QStringLiteral("hello"));
    QCOMPARE(area->text(), QStringLiteral("HELLO"));

    QPushButton* pushed = f.button(button);
    QVERIFY(pushed);
    f.run(button);
    QCOMPARE(area->text(), done);
    // The point of the test: if the focus were still in the area, the keys below would reach it
    // directly and prove nothing.
    QCOMPARE(QApplication::focusWidget(), pushed);

    // A single undo must take back the whole command, not a part of it, and a single redo must
    // bring it all back.
    QTest::keySequence(QApplication::focusWidget(), undo);
    QCOMPARE(area->text(), QStringLiteral("HELLO"));
    QTest::keySequence(QApplication::focusWidget(), redo);
    QCOMPARE(area->text(), done);
}

void ShortcutsTest::keyFieldKeepsItsOwnUndo()
{
    WindowFixture f;
    ui::KeyField* key = f.key();
    const QString message = f.message()->text();
    const QString before = key->text();
    key->setFocus();
    // Puts the caret at the end without selecting, so the 9 is appended and replaces nothing.
    key->end(false);
    QTest::keyClicks(key, QStringLiteral("9"));
    QCOMPARE(key->text(), before + u'9');

    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(key->text(), before);
    // The message is compared last, after both keys, so neither of them may have changed it.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(f.message()->text(), message);
}

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
