// SPDX-License-Identifier: MIT
// Text that an input method commits into the message area arrives upper-cased,
// like typed text: in the area on its own, where nothing else upper-cases,
// and in the main window.

#include "WindowFixture.h"

#include <QInputMethodEvent>

class InputMethodTest : public QObject
{
    Q_OBJECT
private slots:
    void commit_data();
    void commit();
    void preeditThenCommit();
};

void InputMethodTest::commit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("replacementStart");
    QTest::addColumn<int>("replacementLength");
    QTest::addColumn<QString>("after");

    QTest::newRow("into an empty area") << "" << 0 << "hello" << 0 << 0 << "HELLO";
    QTest::newRow("in the middle") << "AC" << 1 << "b" << 0 << 0 << "ABC";
    QTest::newRow("accented letters")
        << "" << 0 << QStringLiteral("\u00e9t\u00e9") << 0 << 0 << QStringLiteral("\u00c9T\u00c9");
    QTest::newRow("letters without a capital stay")
        << "" << 0 << QStringLiteral("stra\u00dfe \u00b5") << 0 << 0
        << QStringLiteral("STRA\u00dfE \u00b5");
    QTest::newRow("already capitals") << "X" << 1 << "YZ" << 0 << 0 << "XYZ";
    // A correcting input method replaces the word before the caret.
    QTest::newRow("replacing before the caret") << "TEH END" << 3 << "the" << -3 << 3 << "THE END";
}

void InputMethodTest::commit()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, commit);
    QFETCH(int, replacementStart);
    QFETCH(int, replacementLength);
    QFETCH(QString, after);

    ui::MessageArea area;
    area.setText(before);
    area.setSelectionStart(caret);
    QInputMethodEvent event;
    event.setCommitString(commit, replacementStart, replacementLength);
    QApplication::sendEvent(&area, &event);
    QCOMPARE(area.text(), after);
}

void InputMethodTest::preeditThenCommit()
{
    WindowFixture f;
    ui::MessageArea* area = f.message();
    area->setText(QString());
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(area, &composing);
    // What is still being composed is not part of the message yet.
    QCOMPARE(area->text(), QString());

    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("ni hao"));
    QApplication::sendEvent(area, &done);
    QCOMPARE(area->text(), QStringLiteral("NI HAO"));
}

QTEST_MAIN(InputMethodTest)
#include "tst_inputmethod.moc"
