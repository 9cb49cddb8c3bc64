// SPDX-License-Identifier: MIT
#include "platform/list_rows.hpp"

#include <QPainter>

QString displayName(std::string_view raw) {
    const QString decoded = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    QString shown;
    shown.reserve(decoded.size());
    for (const QChar c : decoded) {
        if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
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
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
}

namespace {

constexpr int Indent = 7;
constexpr int MarkWidth = 13;

// A small folder drawn in the row: open (filled) on the path to the current folder, closed
// (outlined) for a subfolder, so the two read apart at a glance.
void drawFolderMark(QPainter* painter, const QRect& box, bool open, const QPalette& palette) {
    const int h = 9;
    const QRect body(box.left(), box.center().y() - h / 2 + 1, 11, h - 1);
    const QColor ink = palette.color(QPalette::Text);
    painter->save();
    painter->setPen(ink);
    painter->setBrush(open ? QColor(230, 200, 90) : palette.color(QPalette::Base));
    painter->drawRect(body.adjusted(0, 0, -1, -1));
    painter->drawLine(body.left() + 1, body.top() - 1, body.left() + 4, body.top() - 1);
    painter->restore();
}

} // namespace

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QVariant depth = index.data(DepthRole);
    if (!depth.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int left = option.rect.left() + 2 + depth.toInt() * Indent;
    drawFolderMark(painter, QRect(left, option.rect.top(), MarkWidth, option.rect.height()),
                   index.data(OpenRole).toBool(), option.palette);
    QStyleOptionViewItem text = option;
    text.rect.setLeft(left + MarkWidth + 2);
    QStyledItemDelegate::paint(painter, text, index);
}

void setUpListView(QListView* list, ListRowDelegate* rows) {
    list->setItemDelegate(rows);
    list->setUniformItemSizes(true); // otherwise the first paint measures every row
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    list->setFrameShape(QFrame::StyledPanel);
    list->setFrameShadow(QFrame::Sunken);
}
