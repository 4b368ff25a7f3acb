// SPDX-License-Identifier: MIT
#include "cipher/codepage.h"

#include <QTest>

#include <set>

// Holds the conversion between single bytes and UTF-16 to Windows-1252, where the five unassigned
// bytes stand for the control characters of the same number. Chosen bytes are checked first, then
// all 256 in both directions, then every UTF-16 unit against the decoded set. The last rows check
// that a text with even one character outside the set is refused whole.
class CodePageTest : public QObject
{
    Q_OBJECT
private slots:
    void decodesByte_data();
    void decodesByte();
    void everyByteRoundTrips();
    void encodesExactlyTheDecodedCharacters();
    void refusesTextOutsideTheCodePage_data();
    void refusesTextOutsideTheCodePage();
};

void CodePageTest::decodesByte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("character");
    QTest::newRow("NUL") << 0x00 << 0x0000;
    QTest::newRow("CR") << 0x0D << 0x000D;
    QTest::newRow("A") << 0x41 << 0x0041;
    QTest::newRow("DEL") << 0x7F << 0x007F;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("unassigned 81") << 0x81 << 0x0081;
    QTest::newRow("ellipsis") << 0x85 << 0x2026;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("unassigned 8D") << 0x8D << 0x008D;
    QTest::newRow("unassigned 8F") << 0x8F << 0x008F;
    QTest::newRow("unassigned 90") << 0x90 << 0x0090;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("oe") << 0x9C << 0x0153;
    QTest::newRow("unassigned 9D") << 0x9D << 0x009D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("sharp s") << 0xDF << 0x00DF;
    QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
}

void CodePageTest::decodesByte()
{
    QFETCH(int, byte);
    QFETCH(int, character);
    QCOMPARE(int(cipher::decodeByte(static_cast<unsigned char>(byte))), character);
    // Where char is signed, bytes from 0x80 up are negative here, so the string form must give the
    // same character as the unsigned single byte.
    const std::string one(1, static_cast<char>(byte));
    QCOMPARE(cipher::decodeCodePage(one), std::u16string(1, char16_t(character)));
}

void CodePageTest::everyByteRoundTrips()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    const std::u16string text = cipher::decodeCodePage(bytes);
    QCOMPARE(text.size(), std::size_t(256));
    // 256 different characters prove that no two bytes share one, without which encoding could not
    // find the way back.
    QCOMPARE(std::set<char16_t>(text.begin(), text.end()).size(), std::size_t(256));
    const std::optional<std::string> encoded = cipher::encodeCodePage(text);
    QVERIFY(encoded);
    QVERIFY(*encoded == bytes);
}

void CodePageTest::encodesExactlyTheDecodedCharacters()
{
    std::set<char16_t> decoded;
    for (int b = 0; b < 256; ++b)
        decoded.insert(cipher::decodeByte(static_cast<unsigned char>(b)));
    // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (int c = 0; c <= 0xFFFF; ++c) {
        const std::optional<unsigned char> byte = cipher::encodeChar(char16_t(c));
        if (!decoded.count(char16_t(c))) {
            QVERIFY2(!byte, qPrintable(QString::number(c, 16)));
            continue;
        }
        QVERIFY2(byte, qPrintable(QString::number(c, 16)));
        QCOMPARE(int(cipher::decodeByte(*byte)), c);
    }
}

void CodePageTest::refusesTextOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");
    // Byte 0x80 is the euro sign, so U+0080 has no byte, unlike U+0081, which stands for an
    // unassigned one.
    QTest::newRow("C1 control without a byte") << QStringLiteral("AB\u0080C");
    QTest::newRow("Latin A macron") << QStringLiteral("\u0100");
    QTest::newRow("replacement character at the end") << QStringLiteral("OK\uFFFD");
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"A\U0001F600");
    QTest::newRow("Cyrillic after a valid line") << QStringLiteral("HELLO\r\n\u0416");
}

void CodePageTest::refusesTextOutsideTheCodePage()
{
    QFETCH(QString, text);
    // The view borrows the buffer of text, which must stay alive and unchanged until the check is
    // done.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   std::size_t(text.size()));
    QVERIFY(!cipher::encodeCodePage(view));
}

QTEST_APPLESS_MAIN(CodePageTest)
#include "tst_codepage.moc"
