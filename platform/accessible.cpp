// SPDX-License-Identifier: MIT
#include "platform/accessible.hpp"

#include "platform/focus_frame.hpp"
#include "platform/form.hpp"
#include "platform/image.hpp"
#include "platform/label.hpp"
#include "platform/panel.hpp"

#include <QAccessibleWidget>
#include <algorithm>
#include <utility>

namespace {

// A container whose hidden children (the frame list, the lists while the card shows, the card
// while the lists show) stay out of the tree, as they are out of sight. The rest come in reading
// order, top to bottom then left to right, not in the order they were made: the menu reads CD,
// VIEW, PLAY, EXIT as it shows.
class VisibleChildren : public QAccessibleWidget {
public:
    VisibleChildren(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shown();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        return static_cast<int>(shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> shown() const {
        QList<QWidget*> children;
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && !w->isWindow() && !w->isHidden() && !qobject_cast<FocusFrame*>(w))
                children << w;
        std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return children;
    }
};

// A label that is a tab stop is a menu word: a push button whose press action clicks it.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(TLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override {
        return label()->TabStop() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->Caption();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (label()->TabStop())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && label()->TabStop())
            label()->Click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TLabel* label() const { return static_cast<TLabel*>(widget()); }
};

// A picture, described by its hint even while the hint is not shown as a tooltip.
class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        const auto* image = static_cast<TImage*>(widget());
        if (t == QAccessible::Description && image->accessibleDescription().isEmpty())
            return image->Hint();
        return QAccessibleWidget::text(t);
    }
};

bool isPanelClient(QObject* object) {
    auto* panel = qobject_cast<TPanel*>(object->parent());
    return panel && panel->client() == object;
}

QAccessibleInterface* controlsFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TLabel"))
        return new LabelAccessible(static_cast<TLabel*>(object));
    if (className == QLatin1String("TImage"))
        return new ImageAccessible(static_cast<TImage*>(object));
    if (className == QLatin1String("TForm"))
        return new VisibleChildren(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("TPanel") ||
        (className == QLatin1String("QWidget") && isPanelClient(object)))
        return new VisibleChildren(static_cast<QWidget*>(object), QAccessible::Pane);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(controlsFactory);
        return true;
    }();
    (void)installed;
}
