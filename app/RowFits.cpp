/*
 * Sorts the renderer's messages about a table's rows into two sets of row numbers, cut and shrunk,
 * and turns the sets into sentences. Take is fed one message at a time and fills the sets; Summary
 * and Rows only read them. A set keeps a row once and in ascending order, however often it is
 * reported.
 */
#include "app/RowFits.h"

#include <QCoreApplication>

#include <utility>

namespace {

// "rows 2, 5 and 9", the first dozen of a long list and how many more.
QString RowList(const std::set<int64_t>& Rows) {
    constexpr size_t Shown = 12;
    QStringList Numbers;
    for (const int64_t Row : Rows) {
        if (size_t(Numbers.size()) == Shown)
            break;
        Numbers << QString::number(Row);
    }
    const auto Tr = [](const char* Text) { return QCoreApplication::translate("TRowFits", Text); };
    if (Rows.size() == 1)
        return Tr("row %1").arg(Numbers.first());
    if (Rows.size() > Shown)
        return Tr("rows %1 and %2 more")
            .arg(Numbers.join(QStringLiteral(", ")))
            .arg(Rows.size() - Shown);
    // Reached with 2 to 12 rows: of 2, 5 and 9 the 9 is taken off and the others are joined,
    // giving "rows 2, 5 and 9". An empty set must not come here, which Summary sees to.
    const QString Last = Numbers.takeLast();
    return Tr("rows %1 and %2").arg(Numbers.join(QStringLiteral(", ")), Last);
}

} // namespace

TRowFits::TRowFits(QString Table) : FPrefix(std::move(Table) + QStringLiteral(" row ")) {}

bool TRowFits::Take(const QString& Message) {
    if (!Message.startsWith(FPrefix))
        return false;
    // The number lies between the prefix and the first ": " after it, so a colon in the table's
    // own name is not mistaken for it.
    const qsizetype Colon = Message.indexOf(QLatin1String(": "), FPrefix.size());
    bool Number = false;
    const int64_t Row = Message.mid(FPrefix.size(), Colon - FPrefix.size()).toLongLong(&Number);
    if (Colon < 0 || !Number)
        return false;
    const QString Said = Message.mid(Colon + 2);
    // The renderer's words: a fixed picture's cut, a layer's box's, a layer shrunk.
    if (Said.contains(QLatin1String(") is cut by the ")) ||
        Said.endsWith(QLatin1String("; it is cut at the box"))) {
        FCut.insert(Row);
        return true;
    }
    if (Said.endsWith(QLatin1String(" to fit its box")) &&
        Said.contains(QLatin1String(": the text is drawn at size "))) {
        FShrunk.insert(Row);
        return true;
    }
    return false;
}

QStringList TRowFits::Summary() const {
    const auto Tr = [](const char* Text) { return QCoreApplication::translate("TRowFits", Text); };
    QStringList Said;
    if (!FCut.empty())
        Said << Tr("The text does not fit and is cut off in %1.").arg(RowList(FCut));
    if (!FShrunk.empty())
        Said << Tr("The text is drawn smaller than its size to fit its box in %1.")
                    .arg(RowList(FShrunk));
    return Said;
}

qsizetype TRowFits::Rows() const {
    // A row both cut and shrunk counts once: cut 2 and 5, shrunk 5 and 9 make three rows.
    std::set<int64_t> Both = FCut;
    Both.insert(FShrunk.begin(), FShrunk.end());
    return qsizetype(Both.size());
}
