// TRowFits: the rows of an export from data whose text did not come out as
// designed: cut by the picture or at its box, or drawn smaller than its size
// to fit its box. Read from what the renderer says of each row ("TABLE row N:
// ..."), and said back in plain sentences with the rows' numbers.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>

class TRowFits {
public:
    // Table as the renderer was given it: its messages begin with it.
    explicit TRowFits(QString Table = QString());

    // Takes Message when it says that a row's text was cut or made smaller;
    // false for any other message.
    bool Take(const QString& Message);
    // A sentence for the rows cut and one for the rows made smaller; none
    // when every row's text came out as designed.
    QStringList Summary() const;
    qsizetype Rows() const;

private:
    QString FPrefix;
    std::set<int64_t> FCut;
    std::set<int64_t> FShrunk;
};
