/*
 * Collects the texts a chart shows by walking its graphics items depth first, so a parent's text
 * comes before its children's and a hidden item drops out with everything below it.
 */
#include "ChartTexts.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <functional>

QStringList shownTexts(QChart &chart)
{
    QStringList texts;
    std::function<void(QGraphicsItem *)> walk = [&](QGraphicsItem *item) {
        if (!item->isVisible())
            return;
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
            texts << text->toPlainText();
        else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            texts << simple->text();
        for (QGraphicsItem *child : item->childItems())
            walk(child);
    };
    walk(&chart);
    return texts;
}
