// SPDX-License-Identifier: MIT
// Running out of memory in the middle of a command: one allocation fails,
// the first of the command, then the second, and so on to its last. After
// each the program still runs, the text box shows exactly the message the
// commands work on, and the command (or the undo) either did all it says or
// nothing, and then said so ("File Error" for Load, "Out Of Memory" for the
// others).
//
// This program replaces the global operator new with one that counts the
// allocations of the main thread and fails the chosen one once; like the
// library's own, it asks the new handler before it gives up.
#include "WindowFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false; // only the thread that arms it
long allocations = 0;
long failing = 0; // the allocation to fail, from 1; 0 fails none

void* allocate(std::size_t size)
{
    for (;;) {
        const bool fail = counting && ++allocations == failing;
        if (void* block = fail ? nullptr : std::malloc(size ? size : 1))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// Counts the allocations of `work`, failing the `fail`-th of them.
template <typename Work> long countAllocations(long fail, Work work)
{
    allocations = 0;
    failing = fail;
    counting = true;
    work();
    counting = false;
    failing = 0;
    return allocations;
}

QString documentText(const ui::MessageArea* area)
{
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

class AllocFailTest : public QObject
{
    Q_OBJECT
private slots:
    void everyAllocationOfACommand_data();
    void everyAllocationOfACommand();
};

void AllocFailTest::everyAllocationOfACommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Load") << QStringLiteral("load");
    QTest::newRow("Scramble") << QStringLiteral("Command1");
    QTest::newRow("Undo of a Scramble") << QStringLiteral("undo");
    QTest::newRow("Redo of a Scramble") << QStringLiteral("redo");
}

void AllocFailTest::everyAllocationOfACommand()
{
    QFETCH(QString, command);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("message.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first line of the file\r\nand a second one\r\n");
    }
    WindowFixture f(WindowFixture::Shown);
    ui::MessageArea* area = f.message();
    const QString start = QStringLiteral("THE MESSAGE\r\nAS IT WAS");
    // What an undo takes back: the Scramble made just before; what a redo
    // brings back: that Scramble, once undone.
    const bool undoing = command == u"undo";
    const bool redoing = command == u"redo";
    QString old = start;
    if (undoing) {
        area->setText(start);
        f.button("Command1")->click();
        old = area->text();
    }
    // Straight to the command: the events of a mouse click would allocate
    // on the way to it.
    const auto run = [&] {
        if (command == u"undo")
            area->undo();
        else if (command == u"redo")
            area->redo();
        else if (QPushButton* button = f.button(command))
            button->click();
        else
            f.action(command)->trigger();
    };
    const auto prepare = [&] {
        area->setText(start);
        area->clearHistory();
        if (undoing || redoing)
            f.button("Command1")->click();
        if (redoing)
            area->undo();
        f.dialogs.shown.clear();
        if (command == u"load")
            f.files.confirm(path);
    };

    // Once without a failure: what the command makes, and how many
    // allocations it takes.
    prepare();
    const long total = countAllocations(0, run);
    const QString done = area->text();
    QVERIFY(done != old);
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(total > 0);

    int refused = 0;
    for (long fail = 1; fail <= total; ++fail) {
        prepare();
        countAllocations(fail, run);
        const QString now = area->text();
        const QString failure = QStringLiteral("allocation %1 of %2").arg(fail).arg(total);
        QVERIFY2(documentText(area) == now, qPrintable(failure));
        if (now == old) {
            // Refused, and said so: Load as a file command, the others as
            // what stopped them.
            ++refused;
            QVERIFY2(f.dialogs.shown.size() == 1, qPrintable(failure));
            QCOMPARE(f.dialogs.shown.front().prompt, command == u"load"
                                                         ? QStringLiteral("File Error")
                                                         : QStringLiteral("Out Of Memory"));
            QVERIFY2(area->history().canUndo() == undoing, qPrintable(failure));
            QVERIFY2(area->history().canRedo() == redoing, qPrintable(failure));
            continue;
        }
        QVERIFY2(now == done, qPrintable(failure));
        QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(failure));
        if (undoing)
            area->redo();
        else
            area->undo();
        QVERIFY2(area->text() == old && documentText(area) == old, qPrintable(failure));
    }
    // The command's own first allocations, claiming its room, are the ones
    // that refuse it.
    QVERIFY(refused > 0);
    qInfo("%ld allocations, %d of them refused the command", total, refused);
}

QTEST_MAIN(AllocFailTest)
#include "tst_allocfail.moc"
