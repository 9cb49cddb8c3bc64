// SPDX-License-Identifier: MIT
#include "window_fixture.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QRegularExpression>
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

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override {
        disc.folder("a");
        disc.file("a/f0.bmp");
        disc.file("mpeg/li/clip.mpg");
        open();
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
    EXPECT_EQ(find("Logo")->text(QAccessible::Description),
              "Left-->Slow down; Right-->Speed up ...");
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
