// The font list: each family once, and each item drawn in its own typeface
// (bold when the family name holds " Black"), unless that typeface cannot
// write the family's own name (a symbol font), which is then shown in the
// list's own font so that it can be read.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Whether a family is shown bold: it contains a space followed by "Black".
bool ShowsFontBold(const QString& Family);
// Whether the family's own glyphs can write its name legibly: not a symbol
// font, and every letter of the name is in the font itself.
bool WritesOwnName(const QString& Family);
// The installed families, sorted without case, each name once: the same
// family from several foundries ("C059 [UKWN]", "C059 [urw]") is one entry,
// as in Qt's own font combo box.
QStringList ListedFontFamilies();

class TFontListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
