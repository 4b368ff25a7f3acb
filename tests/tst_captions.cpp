// SPDX-License-Identifier: MIT
// Every caption, label and menu title of both windows fits its control at
// the desktop font sizes and scales people use, and every menu and dialog
// they open shows the window's font, not the desktop's. Each case runs in a
// child process of its own, since a scale factor is read once, before the
// application starts.
#include "ScriptedFileDialogs.h"

#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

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

QString otherFont(const QWidget& popup, const QWidget& window, const QString& what)
{
    if (popup.font() == window.font())
        return {};
    return QStringLiteral("%1 shows %2, not the window's %3")
        .arg(what, popup.font().toString(), window.font().toString());
}

// Every menu that the menu bar and the text boxes open, in the font of the
// window it opens from.
QStringList menusInOtherFonts(QMainWindow& form1, QWidget& form2)
{
    QStringList faults;
    for (QAction* title : form1.menuBar()->actions()) {
        QMenu* menu = title->menu();
        menu->popup(form1.mapToGlobal(QPoint(0, 0)));
        faults << otherFont(*menu, form1, menu->objectName() + QStringLiteral(" menu"));
        menu->close();
    }
    for (QWidget* box : {form1.findChild<QWidget*>(QStringLiteral("Text1")),
                         form1.findChild<QWidget*>(QStringLiteral("Text2")),
                         form2.findChild<QWidget*>(QStringLiteral("Text1"))}) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                box->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(box, &event);
        QWidget* menu = QApplication::activePopupWidget();
        const QString what = box->window()->objectName() + u'/' + box->objectName()
                             + QStringLiteral(" context menu");
        if (!menu) {
            faults << what + QStringLiteral(" did not open");
            continue;
        }
        faults << otherFont(*menu, *box->window(), what);
        menu->close();
    }
    faults.removeAll(QString());
    return faults;
}

// Every dialog that the window's command opens (Load, cancelled, goes on to
// "File Error"), in the window's font, with its captions inside their
// controls; each closed unanswered.
QStringList dialogFaults(QMainWindow& form1, const char* command, bool checkCaptions)
{
    const QString what = QLatin1String(command) + QStringLiteral(" dialog");
    QStringList faults;
    int opened = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, &form1, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++opened;
        faults << otherFont(*dialog, form1, what);
        if (checkCaptions)
            faults += clippedCaptions(*dialog);
        dialog->reject();
    });
    closer.start();
    form1.findChild<QAction*>(QLatin1String(command))->trigger();
    if (opened == 0)
        faults << what + QStringLiteral(" did not open");
    faults.removeAll(QString());
    return faults;
}

// The child: the application font set the way a desktop's platform theme
// sets it, with fonts of its own for menus and message boxes as some themes
// set them, then both windows measured.
int measure(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", argv[2]);
    QApplication app(argc, argv);
    const QString family = QString::fromLocal8Bit(argv[3]);
    const int points = QString::fromLocal8Bit(argv[4]).toInt();
    QApplication::setFont(QFont(family, points));
    QFont popupFont(family, points + 1);
    popupFont.setBold(true);
    popupFont.setItalic(true);
    for (const char* kind : {"QMenu", "QMenuBar", "QMessageBox", "QFileDialog"})
        QApplication::setFont(popupFont, kind);
#ifdef Q_OS_WIN
    // Windows' own Open dialog draws itself, in the system's fonts; the
    // "File Error" that follows its Cancel is the program's.
    ScriptedFileDialogs cancelled;
    ui::MainWindow form1(ui::Services{.fileDialogs = &cancelled});
#else
    ui::MainWindow form1;
#endif
    form1.load();
    form1.show();
    form1.findChild<QAction*>(QStringLiteral("about"))->trigger();
    QStringList clipped = clippedCaptions(form1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Form2") {
            clipped += clippedCaptions(*w);
            clipped += menusInOtherFonts(form1, *w);
        }
    clipped += dialogFaults(form1, "mai", true);
    clipped += dialogFaults(form1, "load", false);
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
#ifdef Q_OS_WIN
        // Windows' own UI fonts at the scales most often set there: each
        // child takes 15 to 20 s under Wine, where Segoe UI is missing and
        // falls back to the font Wine gives its dialogs.
        const struct
        {
            const char* family;
            int points;
        } fonts[] = {{"Segoe UI", 9}, { "Tahoma", 8 }};
        for (const char* scale : {"1", "1.25", "1.5"})
            for (const auto& font : fonts)
                QTest::addRow("scale %s, %s %d", scale, font.family, font.points)
                    << QString::fromLatin1(scale) << QString::fromLatin1(font.family)
                    << font.points;
#else
        for (const char* scale : {"1", "1.25", "1.5", "2"})
            for (const char* family : {"Sans", "DejaVu Sans", "Liberation Sans"})
                for (int points : {8, 9, 10, 11, 12})
                    QTest::addRow("scale %s, %s %d", scale, family, points)
                        << QString::fromLatin1(scale) << QString::fromLatin1(family) << points;
#endif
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
