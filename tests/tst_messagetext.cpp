// SPDX-License-Identifier: MIT
// The message text in pieces against one plain string doing the same edits.
#include "ui/MessageText.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using ui::MessageText;

// Exercises MessageText through its public calls. A seeded random run makes each edit on it and on
// a QString, then compares size, a random range and a single unit. A table checks line starts and
// ends, with the text as assigned and again after many small replacements that leave its content
// alone. The last two tests compare data addresses, which shows whether characters were shared,
// copied or extended in place. In those, the moment at which the test lets go of its own QString
// decides what may be written in.
class MessageTextTest : public QObject
{
    Q_OBJECT
private slots:
    void editsMatchOneString_data();
    void editsMatchOneString();
    void lineEnds_data();
    void lineEnds();
    void wholeTextIsShared();
    void framePutInWithoutCopying();
};

void MessageTextTest::editsMatchOneString_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("spread"); // how far from the last edit the next one may land

    QTest::newRow("typing and deleting at one place") << 1 << 2;
    QTest::newRow("edits near each other") << 2 << 40;
    QTest::newRow("edits anywhere") << 3 << 2000;
}

void MessageTextTest::editsMatchOneString()
{
    QFETCH(int, seed);
    QFETCH(int, spread);
    // A fixed seed per row repeats the same edits on each run, so a failing step can be reached
    // again.
    QRandomGenerator random{quint32(seed)};
    QString model = QStringLiteral("THE FIRST LINE\r\nAND THE SECOND\r\n").repeated(40);
    MessageText text;
    text.assign(model);
    qsizetype at = model.size() / 2;
    // Enough edits to join the pieces more than once.
    for (int step = 0; step < 3000; ++step) {
        // bounded() leaves out its upper limit, hence the + 1: a spread of 2 moves the place by -2
        // to 2. The text starts with 1280 units, so a spread of 2000 can reach either end at once.
        at = std::clamp<qsizetype>(at + random.bounded(-spread, spread + 1), 0, model.size());
        const qsizetype removed = std::min<qsizetype>(random.bounded(3), model.size() - at);
        // Kinds 0 to 4 insert a letter, 5 a break, 6 between 15 and 5985 units, and 7 to 9
        // nothing, which leaves a plain deletion.
        const int kind = random.bounded(10);
        QString inserted;
        if (kind < 5)
            inserted = QString(QChar(u'A' + random.bounded(26)));
        else if (kind == 5)
            inserted = QStringLiteral("\r\n");
        else if (kind == 6)
            inserted = QStringLiteral("A LONGER PIECE ").repeated(random.bounded(1, 400));
        model.replace(at, removed, inserted);
        // Takes an end position where QString::replace takes a length.
        text.replace(at, at + removed, inserted);
        QCOMPARE(text.size(), model.size());
        if (step % 97 == 0)
            QCOMPARE(text.whole(), model);
        // May equal the size, where only an empty range can be read; the single-unit check below
        // leaves that case out.
        const qsizetype from = random.bounded(int(model.size() + 1));
        const qsizetype length = random.bounded(int(model.size() - from + 1));
        QCOMPARE(text.mid(from, length), model.mid(from, length));
        if (from < model.size())
            QCOMPARE(text.at(from), model.at(from).unicode());
    }
    // The loop last compared the whole text at step 2910, so this covers the 89 edits after it.
    QCOMPARE(text.whole(), model);
}

void MessageTextTest::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("inside a middle line") << QStringLiteral("AB\r\nCDE\r\nF") << 5 << 4 << 7;
    QTest::newRow("at the start of a line") << QStringLiteral("AB\r\nCDE\r\nF") << 4 << 4 << 7;
    // Position 7 is the CR, which still belongs to the line it ends: CDE starts at 4, and its end
    // leaves out the break.
    QTest::newRow("on its line break") << QStringLiteral("AB\r\nCDE\r\nF") << 7 << 4 << 7;
    QTest::newRow("first line") << QStringLiteral("AB\r\nCDE") << 1 << 0 << 2;
    QTest::newRow("last line, at the end") << QStringLiteral("AB\r\nCDE") << 7 << 4 << 7;
    QTest::newRow("a line separator ends a line") << QStringLiteral("AB\u2028CD") << 4 << 3 << 5;
    QTest::newRow("empty") << QString() << 0 << 0 << 0;
}

void MessageTextTest::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, end);
    // Once in one piece, once cut into pieces around the position.
    for (bool cut : {false, true}) {
        MessageText pieces;
        pieces.assign(text);
        if (cut && !text.isEmpty()) {
            // Replaces every second unit with itself. In "AB\r\nCDE" the CR at 2 is put in anew
            // but its LF at 3 is not.
            for (qsizetype i = 0; i < text.size(); i += 2)
                pieces.replace(i, i + 1, text.mid(i, 1));
        }
        QCOMPARE(pieces.whole(), text);
        QCOMPARE(pieces.lineStart(position), start);
        QCOMPARE(pieces.lineEnd(position), end);
    }
}

void MessageTextTest::wholeTextIsShared()
{
    const QString message = QStringLiteral("A MESSAGE\r\n").repeated(1000);
    MessageText text;
    text.assign(message);
    // Equal addresses, not just equal text: assigning and reading back made no copy.
    QCOMPARE(text.whole().constData(), message.constData());
    text.replace(50, 50, QStringLiteral("X"));
    text.replace(50, 51, QString());
    QCOMPARE(text.whole(), message);
    // Joined once, then read again without a copy.
    QCOMPARE(text.whole().constData(), text.whole().constData());
}

void MessageTextTest::framePutInWithoutCopying()
{
    const QString letters = QStringLiteral("A MESSAGE ").repeated(1000);
    const auto made = [&] {
        QString text = MessageText::withRoomAtEnds(letters.size(), 1);
        // Fills the prepared string in place; assigning the letters to it would give up the room
        // at its ends.
        std::copy(letters.begin(), letters.end(), text.begin());
        return text;
    };
    const QString framed = u'{' + letters + u'}';

    // The text's only holder: the braces go into the room at its ends.
    {
        QString own = made();
        const QChar* start = own.constData();
        MessageText text;
        text.assign(own);
        // Has to come before the edits: while this string still holds the characters, they are
        // shared.
        own = QString();
        text.replace(0, 0, QStringLiteral("{"));
        text.replace(text.size(), text.size(), QStringLiteral("}"));
        QCOMPARE(text.whole(), framed);
        // The opening brace took the unit just before the first letter, so the letters did not
        // move.
        QCOMPARE(text.whole().constData(), start - 1);
    }
    // Ends taken off first: their units take the braces.
    {
        QString own = QStringLiteral("  ") + letters + QStringLiteral("  ");
        own.detach();
        // Read after the detach, which could have moved the characters.
        const QChar* start = own.constData();
        MessageText text;
        text.assign(own);
        own = QString();
        text.replace(text.size() - 2, text.size(), QString());
        text.replace(0, 2, QString());
        text.replace(0, 0, QStringLiteral("{"));
        text.replace(text.size(), text.size(), QStringLiteral("}"));
        QCOMPARE(text.whole(), framed);
        // The two spaces were at 0 and 1. The brace reuses 1, next to the letters that still start
        // at 2.
        QCOMPARE(text.whole().constData(), start + 1);
    }
    // A string someone else holds too is never written in.
    {
        const QString shared = made();
        MessageText text;
        // Here the test keeps its own hold on the string throughout the edits, so both braces must
        // go elsewhere.
        text.assign(shared);
        text.replace(0, 0, QStringLiteral("{"));
        text.replace(text.size(), text.size(), QStringLiteral("}"));
        QCOMPARE(text.whole(), framed);
        QCOMPARE(shared, letters);
    }
}

QTEST_MAIN(MessageTextTest)
#include "tst_messagetext.moc"
