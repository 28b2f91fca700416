// TRowPicture: one row of a table drawn by the renderer, in a process of its
// own, and shown in a label. A newer request stops one still running, so the
// label always ends on the row asked for last.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLabel;
class QProcess;

// Ends a renderer still running: asked to stop first (it finishes the row it
// writes and leaves no partial file), then made to.
void StopRenderer(QProcess* Process);

class TRowPicture : public QObject {
    Q_OBJECT
public:
    // The last row that can be drawn alone.
    static constexpr qint64 MaxRow = 999999;

    // Draws into Folder (made as needed), shows in Picture.
    TRowPicture(QLabel* Picture, QString Folder, QObject* Parent);
    ~TRowPicture() override;

    // Row 1 is the table's first; Arguments name the table and the design
    // as the renderer takes them.
    void Draw(const QStringList& Arguments, qint64 Row);
    void Clear();
    qint64 Row() const { return FRow; }

signals:
    // The row is shown, or Problem says why it cannot be.
    void Drawn(const QString& Problem);

private:
    void Ended(int ExitCode);

    QLabel* FPicture;
    QString FFolder;
    QProcess* FRun = nullptr;
    qint64 FRow = 0;
    bool FStopping = false;
};
