// SPDX-License-Identifier: MIT
// What a screen reader finds in both windows: it walks the accessible tree
// and reads each node's role and name, and it announces the control that
// takes the focus as the user tabs through the main window.

#include "AboutFixture.h"
#include "WindowFixture.h"

#include "ui/AboutText.h"
#include "ui/AboutWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// What one accessible node said at the time of the walk. The object pointer is not owned and
// serves to tell objects apart; it holds only as long as the window does.
struct Node
{
    QAccessible::Role role;
    QString name;
    QString objectName;
    QString path; // names from the window down, for messages
    const QObject* object;
    bool invisible;
};

// Appends the node before its children, depth first, so the list keeps the order of the tree. A
// null interface ends that branch without an entry.
void walk(QAccessibleInterface* node, const QString& parentPath, QList<Node>& into)
{
    if (!node)
        return;
    const QObject* object = node->object();
    // A node need not have a QObject behind it. It then has no object name, and its path shows the
    // accessible name instead.
    const QString objectName = object ? object->objectName() : QString();
    const QString name = node->text(QAccessible::Name);
    const QString path = parentPath + u'/' + (objectName.isEmpty() ? name : objectName);
    into.append({node->role(), name, objectName, path, object, bool(node->state().invisible)});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), path, into);
}

// An object without an accessible interface gives an empty list, which the callers catch by
// checking the size.
QList<Node> accessibleTree(QObject* window)
{
    QList<Node> nodes;
    walk(QAccessible::queryAccessibleInterface(window), QString(), nodes);
    return nodes;
}

// Returns every match in tree order, not just the first, so that a test can notice a control that
// appears twice and can compare controls sharing a name one by one.
QList<Node> named(const QList<Node>& nodes, const QString& objectName)
{
    QList<Node> found;
    for (const Node& node : nodes)
        if (node.objectName == objectName)
            found.append(node);
    return found;
}

// Frames and parts of other nodes, not controls of their own: a reader
// passes over them unnamed (the menu bar's entries carry the names).
bool isContainer(QAccessible::Role role)
{
    return role == QAccessible::Client || role == QAccessible::MenuBar
           || role == QAccessible::Separator;
}

} // namespace

// Lets the role travel through the test data: addColumn and QFETCH need a metatype for it. The
// macro belongs outside any namespace and ahead of those uses.
Q_DECLARE_METATYPE(QAccessible::Role)

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row, so the two names must stay in step.
    void mainWindowNodes_data();
    void mainWindowNodes();
    void menuBarOpensNamedMenus();
    void aboutWindowNodes_data();
    void aboutWindowNodes();
    void everyControlHasAName();
    void textBoxesShowOnlyTheirScrollBar_data();
    void textBoxesShowOnlyTheirScrollBar();
    void textBoxesTellOneLineFromMany_data();
    void textBoxesTellOneLineFromMany();
    void tabbingAnnouncesEachControl();
};

void AccessibilityTest::mainWindowNodes_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    // The object name doubles as the row's tag, so a failure names the control. The texts go
    // through Latin-1, which is enough for these plain ASCII names.
    auto row = [](const char* object, QAccessible::Role role, const char* name) {
        QTest::newRow(object) << QString::fromLatin1(object) << role << QString::fromLatin1(name);
    };
    row("Form1", QAccessible::Window, "Ostavel");
    row("Text1", QAccessible::EditableText, "Message");
    row("Command1", QAccessible::Button, "Scramble");
    row("Command2", QAccessible::Button, "Unscramble");
    row("Pas", QAccessible::Button, "Paste");
    row("Cop", QAccessible::Button, "Copy");
    row("Frame1", QAccessible::Grouping, "Key Code");
    row("Text2", QAccessible::EditableText, "Key");
    row("Command4", QAccessible::Button, "Quit");
    // This is the menu itself, not the entry in the menu bar that opens it; the entry has the role
    // MenuItem and is checked in menuBarOpensNamedMenus.
    row("file", QAccessible::PopupMenu, "File");
    row("load", QAccessible::MenuItem, "Load");
    row("save", QAccessible::MenuItem, "Save");
    row("line", QAccessible::Separator, "");
    row("quit", QAccessible::MenuItem, "Exit");
    row("edit", QAccessible::PopupMenu, "Edit");
    row("cut", QAccessible::MenuItem, "Cut");
    row("copy", QAccessible::MenuItem, "Copy");
    row("paste", QAccessible::MenuItem, "Paste");
    row("bar", QAccessible::Separator, "");
    row("all", QAccessible::MenuItem, "Select All");
    row("wipe", QAccessible::MenuItem, "Blank All");
    row("help", QAccessible::PopupMenu, "Help");
    row("mai", QAccessible::MenuItem, "Main");
    row("about", QAccessible::MenuItem, "About");
}

void AccessibilityTest::mainWindowNodes()
{
    QFETCH(QString, objectName);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    WindowFixture f;
    const QList<Node> found = named(accessibleTree(&f.window), objectName);
    // None found means a reader cannot reach the control, two that it meets it twice. A failed
    // QCOMPARE leaves the function, so front() below is never called on an empty list.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.front().role, role);
    QCOMPARE(found.front().name, name);
}

void AccessibilityTest::menuBarOpensNamedMenus()
{
    WindowFixture f;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.window);
    QAccessibleInterface* bar = nullptr;
    // Looks among the window's direct children only and stops at the first menu bar.
    for (int i = 0; i < window->childCount() && !bar; ++i)
        if (window->child(i)->role() == QAccessible::MenuBar)
            bar = window->child(i);
    QVERIFY(bar);
    const QStringList titles{QStringLiteral("File"), QStringLiteral("Edit"),
                             QStringLiteral("Help")};
    // Compared before the loop, so that every index into the titles has an entry in the bar and no
    // extra menu goes unnoticed.
    QCOMPARE(bar->childCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        QAccessibleInterface* entry = bar->child(i);
        QCOMPARE(entry->role(), QAccessible::MenuItem);
        QCOMPARE(entry->text(QAccessible::Name), titles[i]);
        // The entry leads to its menu, which a reader announces on opening.
        QCOMPARE(entry->childCount(), 1);
        QCOMPARE(entry->child(0)->role(), QAccessible::PopupMenu);
        QCOMPARE(entry->child(0)->text(QAccessible::Name), titles[i]);
    }
}

void AccessibilityTest::aboutWindowNodes_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QStringList>("names"); // one per control of that name
    QTest::newRow("Form2") << QStringLiteral("Form2") << QAccessible::Dialog
                           << QStringList{QStringLiteral("About Ostavel")};
    // Two pictures share this object name, so the row lists the name twice and the test expects
    // exactly two nodes.
    QTest::newRow("Image1") << QStringLiteral("Image1") << QAccessible::Graphic
                            << QStringList{QStringLiteral("Program icon"),
                                           QStringLiteral("Program icon")};
    // The expected label texts come from the ui functions rather than from literals, so a change
    // of wording there needs no change in these rows.
    QTest::newRow("Label1") << QStringLiteral("Label1") << QAccessible::StaticText
                            << QStringList{ui::versionLine()};
    QTest::newRow("Label2") << QStringLiteral("Label2") << QAccessible::StaticText
                            << QStringList{ui::rightsLine()};
    QTest::newRow("Label3") << QStringLiteral("Label3") << QAccessible::StaticText
                            << QStringList{ui::programContactLine()};
    QTest::newRow("Label4") << QStringLiteral("Label4") << QAccessible::StaticText
                            << QStringList{ui::otherContactLine()};
    QTest::newRow("Text1") << QStringLiteral("Text1") << QAccessible::EditableText
                           << QStringList{QStringLiteral("About text")};
}

void AccessibilityTest::aboutWindowNodes()
{
    QFETCH(QString, objectName);
    QFETCH(QAccessible::Role, role);
    QFETCH(QStringList, names);
    AboutFixture f;
    const QList<Node> found = named(accessibleTree(&f.window), objectName);
    // Guards the loop: with equal sizes, the control at place i is held against the name at place
    // i, in the order the walk found them.
    QCOMPARE(found.size(), names.size());
    for (int i = 0; i < found.size(); ++i) {
        QCOMPARE(found[i].role, role);
        QCOMPARE(found[i].name, names[i]);
    }
}

void AccessibilityTest::everyControlHasAName()
{
    // Catches a control added later without a caption or a name of its own.
    WindowFixture main;
    AboutFixture about;
    // The casts give both list elements the same type, without which the loop's initializer list
    // cannot be deduced.
    for (QWidget* window :
         {static_cast<QWidget*>(&main.window), static_cast<QWidget*>(&about.window)}) {
        const QList<Node> nodes = accessibleTree(window);
        // A tree that is empty or holds the window alone would let the loop below pass with next
        // to nothing checked.
        QVERIFY(nodes.size() > 1);
        for (const Node& node : nodes)
            if (!isContainer(node.role))
                QVERIFY2(!node.name.trimmed().isEmpty(), qPrintable(node.path));
    }
}

void AccessibilityTest::textBoxesShowOnlyTheirScrollBar_data()
{
    QTest::addColumn<bool>("inAboutWindow");
    QTest::newRow("message area") << false;
    QTest::newRow("About text") << true;
}

void AccessibilityTest::textBoxesShowOnlyTheirScrollBar()
{
    // Both wrap their lines: a reader must find the vertical bar they show
    // and nothing of the horizontal one they never have.
    QFETCH(bool, inAboutWindow);
    WindowFixture main;
    AboutFixture about;
    QWidget* window = inAboutWindow ? static_cast<QWidget*>(&about.window) : &main.window;
    // Both windows call their text box Text1, so the choice of window above decides which one is
    // tested.
    auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    QVERIFY(box);
    QList<Node> nodes;
    // Starts at the box and not at the window, so nodes elsewhere in the window cannot affect the
    // result.
    walk(QAccessible::queryAccessibleInterface(box), QString(), nodes);
    QList<const QObject*> scrollBars;
    for (const Node& node : nodes) {
        // A scroll bar that is hidden but still in the tree fails here, before its name is looked
        // at.
        QVERIFY2(!node.invisible, qPrintable(node.path));
        if (node.role == QAccessible::ScrollBar) {
            scrollBars.append(node.object);
            // Qt's bridges send no orientation: the name is all a reader
            // has to tell it by.
            QCOMPARE(node.name, QStringLiteral("Vertical"));
        }
    }
    // Compares the objects themselves: no bar, a second bar, or another bar that happens to be
    // called "Vertical" all fail.
    QCOMPARE(scrollBars, QList<const QObject*>{box->verticalScrollBar()});
    QCOMPARE(box->verticalScrollBar()->orientation(), Qt::Vertical);
}

void AccessibilityTest::textBoxesTellOneLineFromMany_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("message area") << QStringLiteral("Text1") << true;
    QTest::newRow("key field") << QStringLiteral("Text2") << false;
}

// The one state that the desktop's reader gets for it: a box of many lines
// says so, the key field does not.
void AccessibilityTest::textBoxesTellOneLineFromMany()
{
    QFETCH(QString, objectName);
    QFETCH(bool, multiLine);
    WindowFixture f;
    // Found as a plain QWidget, since the two rows need not be of the same text box class.
    auto* box = f.window.findChild<QWidget*>(objectName);
    QVERIFY(box);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
    QVERIFY(node);
    // The role is the same for both boxes, so it cannot tell a reader which of them takes many
    // lines; the state below does.
    QCOMPARE(node->role(), QAccessible::EditableText);
    QVERIFY(node->textInterface());
    QVERIFY(node->editableTextInterface());
    // The state is a one-bit field; the cast turns it into the bool that QCOMPARE needs to match
    // the other side.
    QCOMPARE(bool(node->state().multiLine), multiLine);
}

// Walks the whole tab order once around. The first entry is the focus before any key is pressed,
// and the last repeats it to show that the order closes: eight entries, seven presses of Tab.
void AccessibilityTest::tabbingAnnouncesEachControl()
{
    WindowFixture f;
    const QList<std::pair<QAccessible::Role, QString>> expected{
        {QAccessible::EditableText, QStringLiteral("Message")},
        {QAccessible::Button, QStringLiteral("Scramble")},
        {QAccessible::Button, QStringLiteral("Unscramble")},
        {QAccessible::Button, QStringLiteral("Paste")},
        {QAccessible::Button, QStringLiteral("Copy")},
        {QAccessible::EditableText, QStringLiteral("Key")},
        {QAccessible::Button, QStringLiteral("Quit")},
        {QAccessible::EditableText, QStringLiteral("Message")},
    };
    for (qsizetype step = 0; step < expected.size(); ++step) {
        // The key goes to whichever control has the focus now. If the message area took Tab as
        // text, the focus would stay there and step 1, which expects Scramble, would fail.
        if (step > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QAccessibleInterface* focused =
            QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        // Also catches the case where no widget has the focus, for which there is no interface to
        // ask.
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        QCOMPARE(focused->role(), expected[step].first);
        QCOMPARE(focused->text(QAccessible::Name), expected[step].second);
    }
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
