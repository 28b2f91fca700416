#include "app/FontListDelegate.h"

#include <QPainter>

bool ShowsFontBold(const QString& Family) {
    return Family.contains(QLatin1String(" Black"), Qt::CaseSensitive);
}

void TFontListDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    QStyleOptionViewItem Item = Option;
    initStyleOption(&Item, Index);
    const QString Family = Index.data(Qt::DisplayRole).toString();
    QFont Font(Family);
    Font.setPointSizeF(Option.font.pointSizeF());
    Font.setBold(ShowsFontBold(Family));
    Item.font = Font;
    Item.fontMetrics = QFontMetrics(Font);
    QStyledItemDelegate::paint(Painter, Item, Index);
}

QSize TFontListDelegate::sizeHint(const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
    QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
    Size.setHeight(std::max(Size.height(), 20));
    return Size;
}
