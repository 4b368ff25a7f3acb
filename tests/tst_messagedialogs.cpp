// SPDX-License-Identifier: MIT
// The real message dialogs, answered by a timer on the offscreen platform.

#include "ui/Constants.h"
#include "ui/QtMessageDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using ui::MessageDialogs;

namespace {

// What the dialog showed while it was open.
struct Seen
{
    // Stays false when the polling gives up. The tests check it before the other fields, because
    // some defaults here equal an expected value: NoIcon is also what answers() expects of the
    // icon.
    bool opened = false;
    QString title;
    QString prompt;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
    // This and transientParent are kept to be compared by address.
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    QSize minimumSize;
    QSize maximumSize;
};

// Once the dialog is the active modal widget, records what it shows and
// answers it with `answer`. Polls, because the dialog opens inside show();
// gives up after a few seconds, in which case show() has returned without
// opening anything.
void answerWhenOpen(Seen& seen, std::function<void(QMessageBox&)> answer, int triesLeft = 500)
{
    // The caller's Seen is captured by reference, so it must outlive the polling; the answer is
    // copied into each new timer. With 500 tries left, the first look and 500 more come 10 ms
    // apart, about five seconds in all.
    QTimer::singleShot(10, [&seen, answer, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (triesLeft > 0)
                answerWhenOpen(seen, answer, triesLeft - 1);
            return;
        }
        seen.opened = true;
        seen.title = box->windowTitle();
        seen.prompt = box->text();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->standardButton(box->defaultButton());
        seen.icon = box->icon();
        seen.modality = box->windowModality();
        seen.flags = box->windowFlags();
        seen.parent = box->parentWidget();
        // A widget has no window handle until its native window is created, hence the null check.
        seen.transientParent =
            box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        seen.minimumSize = box->minimumSize();
        seen.maximumSize = box->maximumSize();
        // Comes after everything is recorded, since the answer normally closes the box.
        answer(*box);
        // An answer that does not end the dialog would leave show() waiting.
        QTimer::singleShot(2000, box, [box] {
            // The box is the timer's context object, so this callback is dropped if the box is
            // destroyed within the two seconds. Otherwise done() ends the dialog's event loop and
            // the test run can go on.
            qWarning("the dialog did not close on its answer");
            box->done(QMessageBox::Cancel);
        });
    });
}

std::function<void(QMessageBox&)> click(QMessageBox::StandardButton button)
{
    return [button](QMessageBox& box) {
        // A failed QVERIFY returns from this lambda only, not from the test; the box then stays
        // open until the two-second timer ends it.
        QVERIFY(box.button(button));
        box.button(button)->click();
    };
}

// Sends the key to the box itself rather than to one of its buttons, so the box's own handling of
// Return and Escape decides the answer.
std::function<void(QMessageBox&)> press(Qt::Key key)
{
    return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

} // namespace

class MessageDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void title_data();
    void title();
    void attachedToTheOpenersWindowAndFixed();
};

void MessageDialogsTest::answers_data()
{
    using Answer = std::function<void(QMessageBox&)>;
    QTest::addColumn<int>("buttons");
    // The column's type must be the very type that answers() fetches. The lambdas below are
    // therefore wrapped in Answer, as a bare lambda has a type of its own.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("expected");

    const int yesNo = MessageDialogs::YesNo;
    QTest::newRow("Yes") << yesNo << click(QMessageBox::Yes) << int(MessageDialogs::Yes);
    QTest::newRow("No") << yesNo << click(QMessageBox::No) << int(MessageDialogs::No);
    QTest::newRow("Enter takes the default, Yes")
        << yesNo << press(Qt::Key_Return) << int(MessageDialogs::Yes);
    QTest::newRow("Esc is No") << yesNo << press(Qt::Key_Escape) << int(MessageDialogs::No);
    QTest::newRow("close box is No")
        << yesNo << Answer([](QMessageBox& box) { box.close(); }) << int(MessageDialogs::No);
    // reject() finishes the dialog with no button clicked and no close event, unlike the row
    // above.
    QTest::newRow("ended without a button is No")
        << yesNo << Answer([](QMessageBox& box) { box.reject(); }) << int(MessageDialogs::No);

    const int okOnly = MessageDialogs::OkOnly;
    QTest::newRow("OK") << okOnly << click(QMessageBox::Ok) << int(MessageDialogs::Ok);
    // With a single button, every way out counts as OK.
    QTest::newRow("OK, Esc") << okOnly << press(Qt::Key_Escape) << int(MessageDialogs::Ok);
    QTest::newRow("OK, close box")
        << okOnly << Answer([](QMessageBox& box) { box.close(); }) << int(MessageDialogs::Ok);
}

void MessageDialogsTest::answers()
{
    QFETCH(int, buttons);
    QFETCH(std::function<void(QMessageBox&)>, answer);
    QFETCH(int, expected);

    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    Seen seen;
    // Has to be set up before show(), which returns only once the dialog has ended; the timer
    // fires in the event loop that runs meanwhile.
    answerWhenOpen(seen, answer);
    ui::QtMessageDialogs dialogs;
    const int answered = dialogs.show(&parent, QStringLiteral("File Exists, Replace?"),
                                      MessageDialogs::Buttons(buttons));
    QVERIFY(seen.opened);
    QCOMPARE(answered, expected);

    QCOMPARE(seen.prompt, QStringLiteral("File Exists, Replace?"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    if (buttons == MessageDialogs::YesNo) {
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    } else {
        // QCOMPARE needs the same type on both sides, so the single button is turned into a flag
        // set.
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QVERIFY(!QApplication::activeModalWidget());
}

void MessageDialogsTest::title_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none: the application title") << QString() << ui::applicationTitle;
    QTest::newRow("its own") << QStringLiteral("Net Yet") << QStringLiteral("Net Yet");
}

void MessageDialogsTest::title()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    Seen seen;
    answerWhenOpen(seen, click(QMessageBox::Ok));
    ui::QtMessageDialogs dialogs;
    // No opener is given here, so the dialog must also open without a parent.
    dialogs.show(nullptr, QStringLiteral("Not Yet.... Try A Later Version"), MessageDialogs::OkOnly,
                 title);
    QVERIFY(seen.opened);
    QCOMPARE(seen.title, shown);
}

// Opened from a control inside a window, as the commands open them: the
// dialog belongs to that window, keeps its size and has neither a minimise
// nor a maximise button.
void MessageDialogsTest::attachedToTheOpenersWindowAndFixed()
{
    QWidget window;
    // Owned by the window, which deletes it at the end of the test.
    auto* control = new QPushButton(QStringLiteral("Cop"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Seen seen;
    answerWhenOpen(seen, click(QMessageBox::Ok));
    ui::QtMessageDialogs dialogs;
    dialogs.show(control, QStringLiteral("Clipboard Error"), MessageDialogs::OkOnly);
    QVERIFY(seen.opened);

    // show() was given the button, yet the parent must be the window around it.
    QCOMPARE(seen.parent, &window);
    QCOMPARE(seen.transientParent, window.windowHandle());
    // Equal minimum and maximum sizes leave the user no room to resize.
    QCOMPARE(seen.minimumSize, seen.maximumSize);
    // The mask keeps just these two bits, and both must be clear.
    QCOMPARE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
             Qt::WindowFlags());
    QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
    QVERIFY(seen.flags & Qt::WindowSystemMenuHint);
}

// Creates the QApplication that widgets need, then runs each private slot, once per row where it
// has a _data partner.
QTEST_MAIN(MessageDialogsTest)
#include "tst_messagedialogs.moc"
