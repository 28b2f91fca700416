/*
 * Builds the sorted family list and paints each entry in its own face or, where that face cannot
 * spell the name, in the list's font. Painting asks WritesOwnName first, which remembers its
 * answers in a table shared by all delegates, and then ShowsFontBold for the weight.
 */
#include "app/FontListDelegate.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

bool ShowsFontBold(const QString& Family) {
    return Family.contains(QLatin1String(" Black"), Qt::CaseSensitive);
}

// The answer for a family is worked out once and kept until the program ends, so fonts changed
// later under the same name do not alter it.
bool WritesOwnName(const QString& Family) {
    static QHash<QString, bool> Known; // asked at every paint of the list
    if (const auto Found = Known.constFind(Family); Found != Known.cend())
        return *Found;
    bool Writes = !QFontDatabase::writingSystems(Family).contains(QFontDatabase::Symbol);
    if (Writes) {
        QFont Font(Family);
        Font.setStyleStrategy(QFont::NoFontMerging); // its own glyphs, no fallback
        const QFontMetricsF Metrics(Font);
        for (const QChar Letter : Family)
            if (!Letter.isSpace() && !Metrics.inFont(Letter)) {
                Writes = false;
                break;
            }
    }
    Known.insert(Family, Writes);
    return Writes;
}

QStringList ListedFontFamilies() {
    static const QRegularExpression Foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList Families;
    for (QString Family : QFontDatabase::families())
        Families << Family.remove(Foundry);
    // The order and the duplicate test below must ignore case alike, because std::unique drops
    // only neighbours: "Arial" and "arial" have to end up side by side.
    std::sort(Families.begin(), Families.end(), [](const QString& A, const QString& B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    });
    Families.erase(std::unique(Families.begin(), Families.end(),
                               [](const QString& A, const QString& B) {
                                   return QString::compare(A, B, Qt::CaseInsensitive) == 0;
                               }),
                   Families.end());
    return Families;
}

void TFontListDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    QStyleOptionViewItem Item = Option;
    initStyleOption(&Item, Index);
    const QString Family = Index.data(Qt::DisplayRole).toString();
    if (!WritesOwnName(Family)) {
        QStyledItemDelegate::paint(Painter, Item, Index);
        return;
    }
    QFont Font(Family);
    Font.setPointSizeF(Option.font.pointSizeF());
    Font.setBold(ShowsFontBold(Family));
    // The base paint takes the font from this option, and the metrics have to match it, so both
    // are replaced together.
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
