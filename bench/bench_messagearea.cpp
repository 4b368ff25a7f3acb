// Speed of the message area on a 1 MiB message, as ratios to one
// QPlainTextEdit::setPlainText of the same text measured in the same run.
#include "BenchUtil.h"

#include "cipher/shift.h"
#include "ui/MainWindow.h"
#include "ui/MessageArea.h"
#include "ui/TextConvert.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString megabyteMessage()
{
    const QString line =
        QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 0123456789 AND MORE\r\n");
    QString text;
    text.reserve(1 << 20);
    while (text.size() + line.size() <= (1 << 20))
        text += line;
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString text = megabyteMessage();
    std::printf("message: %lld characters\n", static_cast<long long>(text.size()));

    ui::MainWindow window;
    window.load();
    window.show();
    ui::MessageArea* area = window.messageArea();
    QPushButton* scramble = window.findChild<QPushButton*>(QStringLiteral("Command1"));

    // The floor: a plain text box of the same size and font, shown.
    QPlainTextEdit plain;
    plain.setFont(area->font());
    plain.resize(area->size());
    plain.show();
    const double floorMs = medianMs(
        7, [&] { plain.setPlainText(text); }, [&] { plain.clear(); });
    std::printf("%-44s %10.3f ms\n", "floor: setPlainText", floorMs);

    area->setText(text);
    area->setFocus();
    area->setSelectionStart(int(text.size() / 2));
    const double typeMs = medianMs(51, [&] {
        QTest::sendKeyEvent(QTest::Click, area, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    });
    report("(a) type one lower-case letter in the middle", typeMs, floorMs, 0.1);

    const double scrambleMs = medianMs(
        5, [&] { scramble->click(); }, [&] { area->setText(text); });
    report("(b) Scramble", scrambleMs, floorMs, 2.0);

    const std::u16string raw(ui::view(text));
    const double passMs = medianMs(11, [&] {
        volatile auto size = cipher::shiftLetters(raw, u"204861735", true).size();
        (void)size;
    });
    report("    letter pass alone", passMs, floorMs, 0.1);
    return 0;
}
