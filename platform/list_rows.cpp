// SPDX-License-Identifier: MIT
#include "platform/list_rows.hpp"

#include "core/name_encoding.hpp"
#include "platform/focus_frame.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <string>

namespace {

// Valid UTF-8 wins even under another locale. A UTF-8 locale skips the legacy attempt, so invalid
// bytes go straight to fromUtf8. For example, Latin-1 bytes that are invalid UTF-8 decode through
// the locale's charset when it is Latin-1.
QString decode(std::string_view raw, const std::string& charset) {
    if (core::decodeName(raw, "UTF-8") || charset == "UTF-8")
        return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    if (const auto legacy = core::decodeName(raw, charset))
        return QString::fromStdString(*legacy);
    // Reached only when raw is valid in neither the UTF-8 check nor the locale's charset.
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace

QString displayName(std::string_view raw) {
    // The environment is the viewer's for the whole run.
    static const std::string charset = core::localeCharset(core::viewerLocale());
    return displayName(raw, charset);
}

QString displayName(std::string_view raw, const std::string& charset) {
    const QString decoded = decode(raw, charset);
    QString shown;
    // The reserve fits a name with no escapes; each escape grows the string past it.
    shown.reserve(decoded.size());
    for (const QChar c : decoded) {
        // A tab shows as a backslash and t. BEL becomes \x07, and the C1 control U+0085 becomes
        // \x85. The argument pads to two hex digits, and every control in these categories lies
        // below U+0100.
        if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control) // C0, DEL and C1
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            shown += c;
    }
    return shown;
}

ListRowDelegate::ListRowDelegate(QObject* parent, int rowHeight)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The base width is kept, but every row gets rowHeight_ whatever its font. This is the uniform
    // height that setUpListView lets the view assume.
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
}

namespace {

// A folder row's text starts 2 + depth * Indent + MarkWidth + 2 pixels in. At depth 2 that is 2 +
// 14 + 13 + 2 = 31.
constexpr int Indent = 7;
constexpr int MarkWidth = 13;

// A small folder drawn in the row. The folders on the way down are closed and filled, the open
// one has its front swung open, its subfolders are outlined: the three read apart at a glance.
void drawFolderMark(QPainter* painter, const QRect& box, FolderRow row, const QPalette& palette) {
    // With a one-pixel pen, drawRect covers one pixel more in each direction, so the body is drawn
    // one smaller to stay within 11 by 8. The tab line runs one pixel above the body.
    const QRect body(box.left(), box.center().y() - 3, 11, 8);
    const QColor paper(230, 200, 90);
    painter->save();
    painter->setPen(palette.color(QPalette::Text));
    painter->setBrush(row == FolderRow::Below ? palette.color(QPalette::Base) : paper);
    painter->drawRect(body.adjusted(0, 0, -1, -1));
    painter->drawLine(body.left() + 1, body.top() - 1, body.left() + 4, body.top() - 1);
    if (row == FolderRow::Open) {
        // The top edge is shifted 2 pixels right, past the body, while the bottom matches the
        // body, so the front looks swung open.
        const QPoint front[] = {{body.left() + 2, body.top() + 3},
                                {body.right() + 2, body.top() + 3},
                                {body.right(), body.bottom()},
                                {body.left(), body.bottom()}};
        painter->setBrush(paper.lighter(125));
        painter->drawPolygon(front, 4);
    }
    painter->restore();
}

// Where a row's text goes: right of the folder mark in a folder row, else the whole row.
QRect textArea(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant depth = index.data(ListRowDelegate::DepthRole);
    // Rows of a flat list have no depth, so their text takes the whole row.
    if (!depth.isValid())
        return option.rect;
    return option.rect.adjusted(2 + depth.toInt() * Indent + MarkWidth + 2, 0, 0, 0);
}

} // namespace

void ListRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The metrics are rebuilt because eliding and isCut measure with option->fontMetrics. Stale
    // metrics would measure the open folder at its non-bold width.
    if (index.data(FolderRole) == static_cast<int>(FolderRow::Open)) {
        option->font.setBold(true);
        option->fontMetrics = QFontMetrics(option->font);
    }
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The original option keeps the full row rectangle and focus state, which the mark and the
    // focus frame need below.
    QStyleOptionViewItem row = option;
    row.rect = textArea(option, index);
    // The style's own focus mark is all but invisible on a coloured list: draw one that shows.
    row.state &= ~QStyle::State_HasFocus;
    const QVariant folder = index.data(FolderRole);
    // The mark's left lands at 2 + depth * Indent from the row's left, the inverse of the offset
    // in textArea.
    if (folder.isValid())
        drawFolderMark(painter,
                       QRect(row.rect.left() - MarkWidth - 2, option.rect.top(), MarkWidth,
                             option.rect.height()),
                       static_cast<FolderRow>(folder.toInt()), option.palette);
    QStyledItemDelegate::paint(painter, row, index);
    // The focus flag is read from the original option, since it was cleared in the copy. The frame
    // colour follows the selection so that it shows against the highlight.
    if (option.state & QStyle::State_HasFocus) {
        const bool selected = option.state & QStyle::State_Selected;
        drawFocusFrame(*painter, row.rect,
                       option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
}

bool ListRowDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    row.rect = textArea(option, index);
    // The same text area and style options as paint, so the open folder is measured in bold as
    // drawn.
    initStyleOption(&row, index);
    const QWidget* widget = row.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style elides to the text rectangle less a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget);
    // A name is cut when its width exceeds the text width less both margins. With a 124-pixel text
    // rectangle and a margin of 3, a 120-pixel name counts as cut, because 120 > 118.
    return row.fontMetrics.horizontalAdvance(row.text) > text.width() - 2 * margin;
}

bool ListRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    // For a name that fits, any tooltip showing is hidden and the event is taken, so the base
    // never shows it. Cut names reach the base, which shows the ToolTipRole text.
    if (event->type() == QEvent::ToolTip && index.isValid() && !isCut(option, index)) {
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void setUpListView(QListView* list, ListRowDelegate* rows) {
    list->setItemDelegate(rows);
    list->setUniformItemSizes(true); // otherwise the first paint measures every row
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long names are elided at the right instead of scrolled.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    list->setFrameShape(QFrame::StyledPanel);
    list->setFrameShadow(QFrame::Sunken);
}
