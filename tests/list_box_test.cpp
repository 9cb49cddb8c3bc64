// SPDX-License-Identifier: MIT
#include "core/disc.hpp"
#include "platform/list_rows.hpp"
#include "window_fixture.hpp"

#include <QAccessible>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Column 0 of the list's model at `index`. These lists build no model until first shown (see
// RowsAreBuiltOnlyForAListThatIsShown), so call this only after show() or after the browser opens.
QModelIndex row(const QAbstractItemView& list, int index) {
    return list.model()->index(index, 0);
}

// Searches from row 0 for the first row whose display text equals `name` exactly. When no row
// matches, the list from match() is empty and value(0) gives a default, invalid QModelIndex.
QModelIndex rowNamed(const QAbstractItemView& list, const QString& name) {
    const QModelIndexList found =
        list.model()->match(row(list, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.value(0);
}

// The texts of the top and the bottom row a list shows, read at its edges as a user sees them.
QStringList visibleEnds(const QAbstractItemView& list) {
    // Samples one pixel inside the top and bottom edges, at the horizontal centre, so a row only
    // partly scrolled into view still counts. Over empty space indexAt gives an invalid index,
    // whose data reads as an empty string.
    const QRect view = list.viewport()->rect();
    return {list.indexAt(QPoint(view.center().x(), view.top() + 1)).data().toString(),
            list.indexAt(QPoint(view.center().x(), view.bottom() - 1)).data().toString()};
}

// The rows a screen reader hears described as the open folder.
QStringList openFolders(QAbstractItemView& list) {
    // The interface may be null, which the loop condition guards. Only children with a nonempty
    // Description are kept, each as "name: description", e.g. "li: Open folder".
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(&list);
    QStringList open;
    for (int i = 0; rows && i < rows->childCount(); ++i)
        if (!rows->child(i)->text(QAccessible::Description).isEmpty())
            open << rows->child(i)->text(QAccessible::Name) + ": " +
                        rows->child(i)->text(QAccessible::Description);
    return open;
}

// The tooltip a rest of the pointer on `index` shows; empty when none shows.
QString tooltipOn(QAbstractItemView& list, const QModelIndex& index) {
    // Scrolling first keeps visualRect inside the viewport. The event carries both the viewport
    // point and its global position, as a real pointer rest would.
    list.scrollTo(index);
    const QPoint at = list.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    // A tip still showing from an earlier event also reads as visible, so a caller can only rely
    // on a tip that differs from the one expected.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Neither fixture adds anything to WindowTest; the names only group the tests by list.
class FileListBoxTest : public WindowTest {};
class DirectoryListBoxTest : public WindowTest {};

} // namespace

// Listing expectations: the hidden file, the folder named sub.mpg, a.mpg's sibling f.bmp and
// other/d.mpeg never appear, but C.MPG does, so only regular, non-hidden files ending in .mpg in
// any letter case are listed.
TEST_F(FileListBoxTest, ChangingFolderRelistsAndClearsTheSelection) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/b.mpg");
    disc.file("mpeg/li/A.mpg");
    disc.file("mpeg/li/.hidden.mpg");
    disc.folder("mpeg/li/sub.mpg");
    disc.file("other/C.MPG");
    disc.file("other/d.mpeg");
    open();
    TFileListBox& list = *form().flb2;

    EXPECT_EQ(entries(list), (QStringList{"A.mpg", "b.mpg"}));
    list.SetItemIndex(1);
    EXPECT_TRUE(list.Selected(1));

    // A successful change moves the application's current disc folder as well, and the old
    // selection does not carry over. Item(1) is past the single new entry and throws.
    list.SetDirectory(disc.path("other").string());
    EXPECT_EQ(entries(list), (QStringList{"C.MPG"}));
    EXPECT_FALSE(list.Selected(0));
    EXPECT_EQ(list.Directory(), disc.path("other"));
    EXPECT_EQ(window->application().Disc().currentDirectory(), disc.path("other"));
    EXPECT_THROW(list.Item(1), std::out_of_range);
}

TEST_F(FileListBoxTest, AFailedChangeKeepsTheFolderEntriesAndSelection) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/one.mpg");
    disc.file("mpeg/li/two.mpg");
    disc.file("not-a-folder.mpg");
    open();
    TFileListBox& list = *form().flb2;
    list.SetItemIndex(1);

    // Three ways to fail: a missing folder, a path that is a file, and a backslash path. Each must
    // throw "Cannot open folder" and leave the folder, entries, selection and current disc folder
    // as they were.
    for (const std::string& target :
         {disc.path("gone").string(), disc.path("not-a-folder.mpg").string(),
          std::string("\\missing")}) {
        try {
            list.SetDirectory(target);
            ADD_FAILURE() << "no failure for " << target;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot open folder"), std::string::npos);
        }
        EXPECT_EQ(list.Directory(), disc.path("mpeg/li"));
        EXPECT_EQ(entries(list), (QStringList{"one.mpg", "two.mpg"}));
        EXPECT_TRUE(list.Selected(1));
        EXPECT_EQ(window->application().Disc().currentDirectory(), disc.path("mpeg/li"));
    }
}

// Item keeps a name's raw bytes for opening the file, while the shown row replaces an invalid
// UTF-8 byte with U+FFFD and shows a newline as the two characters \n, so each row stays one line.
TEST_F(FileListBoxTest, ShowsEveryNameOnOneLine) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/line\nbreak.mpg");
    disc.file("mpeg/li/bad\xff.mpg");
    open();
    TFileListBox& list = *form().flb2;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0), "bad\xff.mpg"); // the raw name, for opening
    list.show();
    EXPECT_EQ(rows(list), (QStringList{QStringLiteral("bad\uFFFD.mpg"), "line\\nbreak.mpg"}));
}

// Per these cases, UTF-8 is tried before the viewer's character set. An undecodable byte becomes
// U+FFFD, and a byte that decodes to a control character (0x85 in ISO-8859-1) is shown escaped as
// \x85.
TEST(DisplayNameTest, ANameThatIsNotUtf8ShowsInTheViewersCharacterSet) {
    struct Case {
        const char* raw;
        const char* charset; // the viewer's locale's
        QString shown;
    };
    const Case cases[] = {
        {"Caf\xe9.mpg", "ISO-8859-1", QStringLiteral("Caf\u00e9.mpg")},
        {"Caf\xc3\xa9.mpg", "ISO-8859-1", QStringLiteral("Caf\u00e9.mpg")}, // UTF-8 first
        {"Caf\xe9.mpg", "UTF-8", QStringLiteral("Caf\uFFFD.mpg")},
        {"Caf\xe9.mpg", "ANSI_X3.4-1968", QStringLiteral("Caf\uFFFD.mpg")},
        {"\x85x.mpg", "ISO-8859-1", "\\x85x.mpg"}, // a control character there
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayName(c.raw, c.charset), c.shown) << c.raw << " in " << c.charset;
}

TEST_F(DirectoryListBoxTest, ShowsThePathDownFromTheRootThenSubfolders) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/x.mpg");
    disc.folder("mpeg/zeta");
    disc.folder("mpeg/Beta");
    disc.folder("mpeg/.hidden");
    open();
    TDirectoryListBox& dirs = *form().DLB;
    const QString root = QString::fromStdString(disc.root().filename().string());

    dirs.show();
    // Rows are the root's own name, then the path down to the open folder, then its subfolders.
    // Hidden folders are left out, and the subfolders of mpeg come as Beta, li, zeta.
    EXPECT_EQ(rows(dirs), (QStringList{root, "a", "mpeg"}));
    int changes = 0;
    // Counts every change of folder: opening mpeg, li and the root must give 3.
    dirs.OnChange = [&](TObject*) { ++changes; };

    // Opening a row: double click, then Enter.
    dirs.scrollTo(row(dirs, 2));
    const QPoint mpegRow = dirs.visualRect(row(dirs, 2)).center();
    // The single click comes first because the window system delivers a press before the
    // double-click event. Only the opening changes the folder, so changes is 1, not 2.
    QTest::mouseClick(dirs.viewport(), Qt::LeftButton, {}, mpegRow);
    QTest::mouseDClick(dirs.viewport(), Qt::LeftButton, {}, mpegRow);
    EXPECT_EQ(dirs.Directory(), disc.path("mpeg"));
    EXPECT_EQ(changes, 1);
    // After mpeg opens, its row (index 1) becomes current, directly under the root.
    EXPECT_EQ(rows(dirs), (QStringList{root, "mpeg", "Beta", "li", "zeta"}));
    EXPECT_EQ(dirs.currentIndex().row(), 1);

    dirs.setCurrentIndex(row(dirs, 3));
    QTest::keyClick(&dirs, Qt::Key_Return);
    EXPECT_EQ(dirs.Directory(), disc.path("mpeg/li"));
    // li has no subfolders, so the list ends at li itself.
    EXPECT_EQ(rows(dirs), (QStringList{root, "mpeg", "li"}));
    EXPECT_EQ(window->application().Disc().currentDirectory(), disc.path("mpeg/li"));

    dirs.setCurrentIndex(row(dirs, 0));
    // Key_Enter opens a row just as Key_Return does. Row 0, the root, takes the list back to the
    // top.
    QTest::keyClick(&dirs, Qt::Key_Enter);
    EXPECT_EQ(dirs.Directory(), disc.root());
    EXPECT_EQ(changes, 3);
}

TEST_F(DirectoryListBoxTest, NeverLeavesTheDisc) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/x.mpg");
    open();
    TDirectoryListBox& dirs = *form().DLB;
    // Neither the root's parent nor a missing folder can be entered; both throw and leave the list
    // at the root.
    EXPECT_THROW(dirs.SetDirectory(disc.root().parent_path()), std::exception);
    EXPECT_THROW(dirs.SetDirectory(disc.path("gone")), std::exception);
    EXPECT_EQ(dirs.Directory(), disc.root());
}

TEST_F(FileListBoxTest, RowsAreBuiltOnlyForAListThatIsShown) {
    disc.bmp("a/f0.bmp", 4, 4);
    disc.bmp("a/f1.bmp", 4, 4);
    disc.file("mpeg/li/one.mpg");
    disc.file("mpeg/li/two.mpg");
    open();
    // A selection made while flb2 has no model must still hold once the rows are built.
    form().flb2->SetItemIndex(1); // chosen before the rows exist
    EXPECT_EQ(form().flb1->Count(), 2);
    EXPECT_EQ(form().flb1->model(), nullptr); // the frame list is never shown
    EXPECT_EQ(form().flb2->model(), nullptr);
    EXPECT_TRUE(form().flb2->Selected(1));

    // Label3Click opens the browser, which shows flb2 and DLB; flb1 stays hidden and so keeps no
    // model.
    form().Label3Click(form().Label3); // the browser
    EXPECT_EQ(rows(*form().flb2), (QStringList{"one.mpg", "two.mpg"}));
    EXPECT_TRUE(form().flb2->Selected(1));
    EXPECT_EQ(form().flb2->keyRow().row(), 1);
    EXPECT_EQ(form().flb1->model(), nullptr);
}

TEST_F(DirectoryListBoxTest, ALeafShowsUnderItsParentAndStaysMarkedOpen) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/x.mpg");
    disc.folder("mpeg/zeta");
    open();
    TDirectoryListBox& dirs = *form().DLB;
    form().Label3Click(form().Label3); // the browser
    // Rows are found by name because their positions shift after each folder opens.
    for (const QString folder : {"mpeg", "li"}) {
        dirs.setCurrentIndex(rowNamed(dirs, folder));
        QTest::keyClick(&dirs, Qt::Key_Return);
    }
    ASSERT_EQ(dirs.Directory(), disc.path("mpeg/li"));
    // li has no subfolders, so the list shows its parent above it, and the open leaf sits at the
    // bottom edge.
    EXPECT_EQ(visibleEnds(dirs), (QStringList{"mpeg", "li"}));
    // A screen reader hears which row is the open folder, and that stays on li when only the
    // current row moves.
    EXPECT_EQ(openFolders(dirs), QStringList{"li: Open folder"});

    // Another row chosen but not opened: the videos still come from li, and it still says so.
    QTest::mouseClick(dirs.viewport(), Qt::LeftButton, {},
                      dirs.visualRect(rowNamed(dirs, "mpeg")).center());
    EXPECT_EQ(dirs.currentIndex(), rowNamed(dirs, "mpeg"));
    EXPECT_EQ(dirs.Directory(), disc.path("mpeg/li"));
    EXPECT_EQ(openFolders(dirs), QStringList{"li: Open folder"});
}

TEST_F(DirectoryListBoxTest, ALeafEnteredBeforeTheListIsFirstShownShowsUnderItsParent) {
    disc.file("a/f.bmp");
    disc.file("mpeg/li/x.mpg");
    open();
    // The folder is set while DLB has no rows yet; the first show must still place li under mpeg.
    form().DLB->SetDirectory(disc.path("mpeg/li"));
    form().Label3Click(form().Label3);
    EXPECT_EQ(visibleEnds(*form().DLB), (QStringList{"mpeg", "li"}));
}

// A tooltip shows the whole name only when the list's width cuts it, in both the video list and
// the folder list.
TEST_F(FileListBoxTest, ACutNameShowsWholeInATooltipInEitherList) {
    const QString rivers = "A Very Long Documentary About Rivers.mpg";
    const QString mountains = "A Very Long Documentary About Mountains.mpg";
    const QString extras = "A very long folder name for the extras";
    disc.file("a/f.bmp");
    disc.file("mpeg/li/short.mpg");
    disc.file("mpeg/li/" + rivers.toStdString());
    disc.file("mpeg/li/" + mountains.toStdString());
    disc.folder(extras.toStdString());
    open();
    form().Label3Click(form().Label3);
    TDirectoryListBox& dirs = *form().DLB;
    TFileListBox& videos = *form().flb2;

    const struct {
        QAbstractItemView& list;
        QString name;
        bool cut;
    } cases[] = {
        {videos, "short.mpg", false}, {dirs, "a", false},   {videos, rivers, true},
        {videos, mountains, true},    {dirs, extras, true},
    };
    for (const auto& c : cases) {
        // Every case name must exist as a row; an invalid index would only scroll and point at
        // nothing.
        const QModelIndex index = rowNamed(c.list, c.name);
        ASSERT_TRUE(index.isValid()) << c.name.toStdString();
        // A tip shown before may linger a while, so a name that shows whole is checked for no
        // tip of its own.
        if (c.cut)
            EXPECT_EQ(tooltipOn(c.list, index), c.name);
        else
            EXPECT_NE(tooltipOn(c.list, index), c.name);
    }
}
