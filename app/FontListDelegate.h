// Draws each item of the font list in its own typeface, bold when the family
// name holds " Black".
#pragma once

#include <QStyledItemDelegate>

// Whether a family is shown bold: it contains a space followed by "Black".
bool ShowsFontBold(const QString& Family);

class TFontListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
