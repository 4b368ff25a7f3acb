// SPDX-License-Identifier: MIT
#include "ui/AboutWindow.h"

#include "services/TaskBarEntry.h"
#include "ui/AboutText.h"
#include "ui/Constants.h"
#include "ui/PasteSafeTextEdit.h"
#include "ui/ProgramIcon.h"
#include "view/FixedWindowSize.h"
#include "view/NoHorizontalScrollBar.h"
#include "view/WindowFont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace ui {

AboutWindow::AboutWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("About %1").arg(applicationTitle));
    setWindowIcon(programIcons());
    useWindowFont(*this);
    new FixedWindowSize(*this, QSize(twips(4575), twips(3435)));
    setGeometry(twips(1740), twips(2310), width(), height());

    // Created in tab order; only Text1 takes the focus.
    makePicture(0, 240, 240);
    QLabel* label1 = makeLabel("Label1", versionLine(), 960, 360, 2655, 375, Qt::AlignHCenter);
    // MS Sans Serif is a Windows face. Where it is missing, one with Arial's
    // metrics keeps the title inside its label, as fontconfig's own pick for
    // a missing sans face is often much wider.
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    label1->setFont(titleFont);
    makePicture(1, 3840, 240);
    makeLabel("Label2", rightsLine(), 240, 960, 4095, 255, Qt::AlignHCenter);
    makeLabel("Label3", programContactLine(), 240, 1320, 4215, 255, Qt::AlignLeft);
    makeLabel("Label4", otherContactLine(), 240, 1560, 3975, 255, Qt::AlignLeft);

    auto* text1 = new PasteSafeTextEdit(this);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setAccessibleName(tr("About text"));
    text1->setGeometry(twips(240), twips(1920), twips(4095), twips(1335));
    QFont textFont(QStringLiteral("Arial"));
    textFont.setStyleHint(QFont::SansSerif);
    textFont.setPointSizeF(8.25);
    text1->setFont(textFont);
    text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    dropHorizontalScrollBar(*text1);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1->setPlainText(aboutText());
    text1->setFocus(Qt::OtherFocusReason);
}

QLabel* AboutWindow::makePicture(int index, int left, int top)
{
    // Both pictures share the name Image1 and are told apart by "index".
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setProperty("index", index);
    picture->setAccessibleName(tr("Program icon"));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setLineWidth(1);
    picture->setAlignment(Qt::AlignCenter);
    // Drawn for the screen's pixels: sharp at any scale, 32 x 32 in size.
    picture->setPixmap(programPicture(devicePixelRatioF()));
    picture->setGeometry(twips(left), twips(top), twips(540), twips(540));
    return picture;
}

QLabel* AboutWindow::makeLabel(const char* name, const QString& text, int left, int top, int width,
                               int height, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return label;
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // Like any other window it closes by its close box or the platform's
    // close key only; Escape must not throw away the text being read.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutWindow::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped: the desktop learns it in time.
    windowsize::leaveOutOfTaskBar(QGuiApplication::platformName(), *this);
    QDialog::showEvent(event);
}

} // namespace ui
