// SPDX-License-Identifier: MIT
#include "maker/window/path_edit.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// Keeps only URLs that name local files, so a drag with no URLs, or only web links, gives an empty
// list; a drag of two files and one web link gives the two files' paths.
QStringList droppedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// Only drags carrying at least one local path are taken here; any other drag, such as plain text,
// goes to the line edit's own handling.
void PathEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void PathEdit::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Only the first path is used, and `chosen` is emitted just as for a finished typed path.
    event->acceptProposedAction();
    setText(paths.first());
    emit chosen(paths.first());
}
