// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Node {
    QAccessibleInterface* iface;
    QAccessible::Role role;
    QString name;
};

// Every object under `iface`, depth first, as a screen reader walks the tree; each child must
// name its parent back.
void walk(QAccessibleInterface* iface, QList<Node>& nodes) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child) {
            ADD_FAILURE() << "no child " << i << " of "
                          << iface->text(QAccessible::Name).toStdString();
            continue;
        }
        EXPECT_EQ(child->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(child), i);
        nodes << Node{child, child->role(), child->text(QAccessible::Name)};
        walk(child, nodes);
    }
}

// A focus event as a screen reader gets it: the object that has the focus now, by name.
struct FocusEvent {
    QString object;
    QAccessible::Role role;
    bool operator==(const FocusEvent&) const = default;
};

void PrintTo(const FocusEvent& e, std::ostream* os) {
    *os << e.object.toStdString() << " (role " << e.role << ')';
}

// The focus events sent while a test runs: the handler is a plain function, so the record is
// one for the process.
QList<FocusEvent>& focusEvents() {
    static QList<FocusEvent> events;
    return events;
}

void recordFocus(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    focusEvents() << FocusEvent{iface ? iface->text(QAccessible::Name) : QString(),
                                iface ? iface->role() : QAccessible::NoRole};
}

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override {
        disc.folder("a");
        disc.file("a/f0.bmp");
        disc.file("mpeg/li/clip.mpg");
        disc.file("mpeg/li/another.mpg");
        open();
    }
    void TearDown() override { QAccessible::installUpdateHandler(nullptr); }
    void activate() {
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
    // From here on, focus events are recorded as a screen reader would receive them. Qt sends
    // them only while a screen reader's bus is there: tests/accessibility_bus_test.sh runs
    // these tests with one; elsewhere they skip.
    bool listen() {
        if (QGuiApplication::platformName() != "xcb" ||
            !QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            return false;
        QAccessible::installUpdateHandler(recordFocus);
        activate();
        focusEvents().clear();
        return true;
    }
    void press(Qt::Key key) {
        QTest::keyClick(form().windowHandle(), key);
        QApplication::processEvents();
    }
    // The objects of the tree that say they have the focus.
    QStringList focusedObjects() {
        QStringList focused;
        for (const Node& n : tree())
            if (n.iface->state().focused)
                focused << n.name;
        return focused;
    }
    QList<Node> tree() {
        QList<Node> nodes;
        walk(QAccessible::queryAccessibleInterface(&form()), nodes);
        return nodes;
    }
    // The names of the objects of `role` in the tree, in tree order.
    QStringList named(QAccessible::Role role) {
        QStringList names;
        for (const Node& n : tree())
            if (n.role == role)
                names << n.name;
        return names;
    }
    QAccessibleInterface* find(const QString& name) {
        for (const Node& n : tree())
            if (n.name == name)
                return n.iface;
        return nullptr;
    }
};

} // namespace

TEST_F(AccessibilityTest, TheWordsArePushButtonsAndOnlyWhatIsSeenIsInTheTree) {
    const QStringList words = named(QAccessible::Button);
    EXPECT_EQ(words, (QStringList{"CD", "VIEW", "PLAY", "EXIT"})); // as the menu reads
    for (const QString& word : words) {
        QAccessibleInterface* button = find(word);
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_TRUE(button->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(button->state().focusable);
    }
    EXPECT_EQ(named(QAccessible::Graphic).filter(QRegularExpression(".")),
              (QStringList{"Logo", "Credits"}));
    EXPECT_EQ(form().Image1->toolTip(), "Left-->Slow down; Right-->Speed up ...");
    // The lists are hidden behind the card, and the frame list always.
    EXPECT_TRUE(named(QAccessible::List).isEmpty());
    for (const Node& n : tree()) {
        auto* widget = qobject_cast<QWidget*>(n.iface->object());
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_FALSE(n.iface->state().invisible) << widget->objectName().toStdString();
        EXPECT_NE(widget, form().flb1);
    }
}

TEST_F(AccessibilityTest, PressingViewOpensTheNamedListsAndRenamesIt) {
    find("VIEW")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(form().DLB->isVisible());
    EXPECT_EQ(form().Label3->Caption(), "HIDE");
    EXPECT_NE(find("HIDE"), nullptr);
    EXPECT_EQ(find("VIEW"), nullptr);
    EXPECT_EQ(named(QAccessible::List), (QStringList{"Folders", "Videos"}));
    EXPECT_EQ(find("Credits"), nullptr); // the card is out of sight now

    find("HIDE")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(named(QAccessible::List).isEmpty());
    EXPECT_NE(find("Credits"), nullptr);
    EXPECT_TRUE(errors().isEmpty());
}

// Only the object with the keyboard focus says it has it: a row of a list only while the list
// has it.
TEST_F(AccessibilityTest, OneObjectAtATimeSaysItHasTheFocus) {
    activate();
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Return); // VIEW, on a fresh start: the lists fill as they first show
    ASSERT_TRUE(form().DLB->isVisible());
    EXPECT_EQ(focusedObjects(), QStringList{"HIDE"});
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedObjects(),
              (QStringList{"Folders", form().DLB->model()->index(0, 0).data().toString()}));
    press(Qt::Key_Down);
    EXPECT_EQ(focusedObjects(), (QStringList{"Folders", "a"}));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedObjects(), (QStringList{"Videos", "another.mpg"}));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focusedObjects(), (QStringList{"Videos", "clip.mpg"}));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedObjects(), QStringList{"PLAY"});
    EXPECT_TRUE(form().flb2->Selected(1)); // the choice stays for PLAY
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(AccessibilityTest, EventsOpeningTheBrowserByKeyFocusOnlyTheWords) {
    if (!listen())
        GTEST_SKIP() << "no accessibility bus";
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    ASSERT_TRUE(form().DLB->isVisible());
    EXPECT_EQ(focusEvents(),
              (QList<FocusEvent>{{"CD", QAccessible::Button}, {"VIEW", QAccessible::Button}}));
}

TEST_F(AccessibilityTest, EventsEnteringAListNameItAndTheFirstDownNamesTheRow) {
    click(form().Label3);
    if (!listen())
        GTEST_SKIP() << "no accessibility bus";
    form().Label3->setFocus(Qt::TabFocusReason);
    focusEvents().clear();
    // Each list is announced as the focus enters it, not a row of it.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusEvents(), (QList<FocusEvent>{{"Folders", QAccessible::List}}));
    press(Qt::Key_Down); // from the root, the first folder below it
    EXPECT_EQ(focusEvents().value(1), (FocusEvent{"a", QAccessible::ListItem}));

    focusEvents().clear();
    press(Qt::Key_Tab);
    press(Qt::Key_Down); // nothing selected yet: the first video
    press(Qt::Key_Down);
    EXPECT_EQ(focusEvents(), (QList<FocusEvent>{{"Videos", QAccessible::List},
                                                {"another.mpg", QAccessible::ListItem},
                                                {"clip.mpg", QAccessible::ListItem}}));
}

TEST_F(AccessibilityTest, EachWordAndTheLogoSayWhatTheyDo) {
    struct Said {
        const char* name;
        const char* says; // a part of the description
    };
    const Said cases[] = {
        {"CD", "file manager"},       {"VIEW", "video browser"}, {"PLAY", "choose a video first"},
        {"EXIT", "Ends the program"}, {"Logo", "minus"},         {"Logo", "right click"},
    };
    for (const Said& c : cases) {
        QAccessibleInterface* iface = find(c.name);
        ASSERT_NE(iface, nullptr) << c.name;
        EXPECT_TRUE(iface->text(QAccessible::Description).contains(c.says))
            << c.name << ": " << iface->text(QAccessible::Description).toStdString();
    }
    find("VIEW")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(find("HIDE")->text(QAccessible::Description).contains("credits card"));
    EXPECT_TRUE(find("Logo")->state().focusable);
}
