// TRunManifest: what each picture of a run was drawn from, one JSON line a
// picture (key, row or design, output, bytes, SHA-256, status), appended as
// pictures are put in place. Read back by --update, it lets a run skip the
// pictures whose inputs have not changed and carry on where a stopped run
// left off; a line cut short by a killed run is ignored.
#pragma once

#include "cli/RenderOptions.h"
#include "document/Design.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct TManifestLine {
    QByteArray Key;
    int64_t Row = 0; // 0: a design's picture
    QString Design;
    QString Output;
    int64_t Bytes = 0;
    QByteArray Sha256;
    QString Status; // written, same (drawn, bytes unchanged), unchanged, failed
};

class TRunManifest {
public:
    // The manifest --update keeps in an output folder.
    static QString DefaultIn(const QString& Folder);
    // The manifest a run keeps (--manifest, or the output folder's under
    // --update), or none; raises as the constructor does.
    static std::unique_ptr<TRunManifest> For(const TRenderOptions& Options);

    // Opens FileName for appending (creating it). Update reads the lines it
    // holds first, to the last whole one, and cuts a torn line off; else the
    // file is emptied. Raises EFCreateError when it cannot be opened.
    TRunManifest(const QString& FileName, bool Update);
    ~TRunManifest();
    TRunManifest(const TRunManifest&) = delete;
    TRunManifest& operator=(const TRunManifest&) = delete;

    bool Updating() const { return FUpdate; }

    // What a picture is drawn from: the design's whole text (after the
    // options and the row), its texture's bytes, its font's file, the
    // picture's settings and format, and this program's version.
    QByteArray KeyOf(const TDesign& Design, const QString& DesignFile,
                     const TRenderOptions& Options, TImageFormat Format);

    // Whether Output holds the picture of Key, as an earlier line says and
    // its size still agrees.
    bool Current(const QString& Output, const QByteArray& Key) const;

    // Appends the lines whole, one after another; raises EWriteError.
    void Append(const std::vector<TManifestLine>& Lines);

    // One line's JSON, without its line break.
    static QByteArray Encoded(const TManifestLine& Line);
    // The line Text holds, or nothing when it is not one.
    static std::optional<TManifestLine> Decoded(const QByteArray& Text);

private:
    QByteArray FileDigest(const QString& FileName);
    QByteArray FontFile(const TDesign& Design);

    QString FFileName;
    bool FUpdate = false;
    QDir FFolder; // outputs are named from here
    int FHandle = -1;
    bool FEmptyFirst = false; // the old lines go before this run's first
    struct TKnown {
        QByteArray Key;
        int64_t Bytes = 0;
    };
    QHash<QString, TKnown> FKnown; // by output, the last good line
    std::mutex FLock;              // the caches below, filled by every job
    QHash<QString, QByteArray> FDigests;
    QHash<QString, QByteArray> FFonts;
};
