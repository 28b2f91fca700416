/*
 * Asks Qt which family a name resolves to, and filters a font's style name and width down to the
 * parts that would be lost.
 */
#include "app/FontChoice.h"

#include <QFontInfo>
#include <QStringList>

QString InstalledFamily(const QString& Family) {
    return QFontInfo(QFont(Family)).family();
}

QString UnkeptFontStyle(const QFont& Font) {
    // The style name's words that bold and italic do not account for.
    QStringList Unkept;
    for (const QString& Word : Font.styleName().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        static const QStringList Kept = {QStringLiteral("Regular"), QStringLiteral("Normal"),
                                         QStringLiteral("Roman"),   QStringLiteral("Bold"),
                                         QStringLiteral("Italic"),  QStringLiteral("Oblique"),
                                         QStringLiteral("Book")};
        if (!Kept.contains(Word, Qt::CaseInsensitive))
            Unkept << Word;
    }
    // Width is looked at only when the style name gave nothing. AnyStretch is 0, so without its
    // own test it would count as below 100 and be named Condensed.
    if (Unkept.isEmpty() && Font.stretch() != QFont::AnyStretch &&
        Font.stretch() != QFont::Unstretched)
        Unkept << (Font.stretch() < QFont::Unstretched ? QStringLiteral("Condensed")
                                                       : QStringLiteral("Expanded"));
    return Unkept.join(QLatin1Char(' '));
}
