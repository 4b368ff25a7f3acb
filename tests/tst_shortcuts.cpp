// SPDX-License-Identifier: MIT
// Undo and redo keys pressed while a button has the focus, as it has right
// after a click, still take back and bring back the message's last step.

#include "ui/KeyField.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"

#include <QPushButton>
#include <QTest>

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
    QTest::newRow("Unscramble, Ctrl+Z, Ctrl+Y") << "Command2" << ctrlZ << ctrlY << "{GDKKN}";
}

void ShortcutsTest::afterAClick()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, undo);
    QFETCH(QKeySequence, redo);
    QFETCH(QString, done);

    ui::MainWindow window;
    window.load();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.keyField()->setText(QStringLiteral("1"));
    ui::MessageArea* area = window.messageArea();
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, QStringLiteral("hello"));
    QCOMPARE(area->text(), QStringLiteral("HELLO"));

    auto* pushed = window.findChild<QPushButton*>(button);
    QVERIFY(pushed);
    QTest::mouseClick(pushed, Qt::LeftButton);
    QCOMPARE(area->text(), done);
    QCOMPARE(QApplication::focusWidget(), pushed);

    QTest::keySequence(QApplication::focusWidget(), undo);
    QCOMPARE(area->text(), QStringLiteral("HELLO"));
    QTest::keySequence(QApplication::focusWidget(), redo);
    QCOMPARE(area->text(), done);
}

void ShortcutsTest::keyFieldKeepsItsOwnUndo()
{
    ui::MainWindow window;
    window.load();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui::KeyField* key = window.keyField();
    const QString message = window.messageArea()->text();
    const QString before = key->text();
    key->setFocus();
    key->end(false);
    QTest::keyClicks(key, QStringLiteral("9"));
    QCOMPARE(key->text(), before + u'9');

    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(key->text(), before);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(window.messageArea()->text(), message);
}

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
