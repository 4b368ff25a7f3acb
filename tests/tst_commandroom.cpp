// SPDX-License-Identifier: MIT
// The room a command makes sure of before its first write covers what its
// writes keep: measured by the C library's own count of the memory in use,
// around a Load of a long message of ordinary lines and a Scramble of it.
// (The room is for the peak on the way, which is more; what stays is the
// part of it that a measurement can reach without a cap on memory.)
#include "WindowFixture.h"

#include "ui/CommandRoom.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef __GLIBC__
qint64 inUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}
#endif

} // namespace

class CommandRoomTest : public QObject
{
    Q_OBJECT
private slots:
    void roomCoversWhatTheWritesKeep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Load") << QStringLiteral("load");
        QTest::newRow("Scramble after Load") << QStringLiteral("Command1");
    }

    void roomCoversWhatTheWritesKeep()
    {
#ifndef __GLIBC__
        QSKIP("needs the GNU C library's count of the memory in use");
#else
        QFETCH(QString, command);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("long.txt"));
        // 4 MiB in lines of 70, as a long letter has them.
        const QByteArray line = QByteArray(68, 'a') + "\r\n";
        const qsizetype length = 4 * 1024 * 1024;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(line.repeated(length / line.size())) > 0);
        }
        WindowFixture f(WindowFixture::Shown);
        const auto load = [&] {
            f.files.confirm(path);
            f.action(QStringLiteral("load"))->trigger();
        };
        if (command != u"load")
            load();
        const qsizetype size = f.message()->textLength();
        const qint64 before = inUse();
        if (command == u"load")
            load();
        else
            f.button(command)->click();
        const qint64 kept = inUse() - before;
        QCOMPARE(f.dialogs.prompts(), QStringList());
        const qsizetype written = std::max(size, f.message()->textLength());
        QVERIFY(written >= length - line.size());
        // A Load adds every line of the file; a Scramble adds none.
        const qint64 lines = f.message()->lineBreaks();
        const qint64 room =
            ui::CommandRoom::forText(written, lines, command == u"load" ? lines : 0);
        qInfo("%s of %lld characters kept %lld bytes; the room is %lld", qPrintable(command),
              qlonglong(written), qlonglong(kept), qlonglong(room));
        QVERIFY2(kept <= room, qPrintable(QStringLiteral("%1 > %2").arg(kept).arg(room)));
#endif
    }
};

QTEST_MAIN(CommandRoomTest)
#include "tst_commandroom.moc"
