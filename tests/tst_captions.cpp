// SPDX-License-Identifier: MIT
// Every caption, label and menu title of both windows fits its control at
// the desktop font sizes and scales people use. Each case runs in a child
// process of its own, since a scale factor is read once, before the
// application starts.
#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <cstdio>

namespace {

const QString measureMode = QStringLiteral("--measure");

// Lists, one a line, every caption that does not fit.
QStringList clippedCaptions(const QWidget& window)
{
    QStringList clipped;
    auto check = [&](const QWidget* w, const QString& text, int room, int height, int roomHeight) {
        const int needed = w->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
        if (needed > room || height > roomHeight)
            clipped << QStringLiteral("%1 \"%2\": %3 x %4 in %5 x %6")
                           .arg(w->objectName(), text)
                           .arg(needed)
                           .arg(height)
                           .arg(room)
                           .arg(roomHeight);
    };
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        check(button, button->text(), room.width(), button->fontMetrics().height(), room.height());
    }
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
        // The title stands inside the frame's own width.
        check(box, box->title(), box->width() - 2 * box->fontMetrics().averageCharWidth(),
              box->fontMetrics().height(), box->contentsRect().top() + box->fontMetrics().height());
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue; // a picture
        check(label, label->text(), label->contentsRect().width(), label->fontMetrics().height(),
              label->contentsRect().height());
    }
    if (const auto* main = qobject_cast<const QMainWindow*>(&window)) {
        const QMenuBar* bar = main->menuBar();
        int right = 0;
        for (QAction* menu : bar->actions())
            right = std::max(right, bar->actionGeometry(menu).right());
        check(bar, QStringLiteral("menus"), bar->width(), 0, 0);
        if (right >= bar->width())
            clipped << QStringLiteral("the menu titles need %1 of %2").arg(right).arg(bar->width());
    }
    return clipped;
}

// The child: the application font set the way a desktop's platform theme
// sets it, then both windows measured.
int measure(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", argv[2]);
    QApplication app(argc, argv);
    QApplication::setFont(
        QFont(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]).toInt()));
    ui::MainWindow form1;
    form1.load();
    form1.show();
    form1.findChild<QAction*>(QStringLiteral("about"))->trigger();
    QStringList clipped = clippedCaptions(form1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Form2")
            clipped += clippedCaptions(*w);
    for (const QString& line : clipped)
        std::printf("%s\n", qPrintable(line));
    return clipped.isEmpty() ? 0 : 1;
}

} // namespace

class CaptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCaptionFits_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        for (const char* scale : {"1", "1.25", "1.5", "2"})
            // Segoe UI is Windows' own (at 9 points); elsewhere a look-alike.
            for (const char* family : {"Sans", "DejaVu Sans", "Liberation Sans", "Segoe UI"})
                for (int points : {8, 9, 10, 11, 12})
                    QTest::addRow("scale %s, %s %d", scale, family, points)
                        << QString::fromLatin1(scale) << QString::fromLatin1(family) << points;
    }

    void everyCaptionFits()
    {
        QFETCH(QString, scale);
        QFETCH(QString, family);
        QFETCH(int, points);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {measureMode, scale, family, QString::number(points)});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardOutput().constData());
    }

    // At a scale above 1 the pictures are drawn from the larger drawings,
    // not the 32 x 32 picture blown up, and stay 32 x 32 in size.
    void picturesAreSharpAtEveryScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1.25") << 1.25;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }

    void picturesAreSharpAtEveryScale()
    {
        QFETCH(qreal, ratio);
        const QPixmap picture = ui::programPicture(ratio);
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(32, 32));
        const int pixels = qRound(32 * ratio);
        QCOMPARE(picture.size(), QSize(pixels, pixels));
        const QImage blownUp =
            ui::programIcon()
                .toImage()
                .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        QImage drawn = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        drawn.setDevicePixelRatio(1);
        QVERIFY(drawn != blownUp);
        QVERIFY(ui::programIcons().availableSizes().contains(QSize(256, 256)));
        QCOMPARE(ui::programPicture(1).toImage(), ui::programIcon().toImage());
    }
};

int main(int argc, char* argv[])
{
    if (argc == 5 && QString::fromLocal8Bit(argv[1]) == measureMode)
        return measure(argc, argv);
    QApplication app(argc, argv);
    CaptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captions.moc"
