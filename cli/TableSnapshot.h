// TTableSnapshot: a table of data read once, into a private copy that no
// other process can name. Every later pass of a run reads the copy, so a
// table replaced or rewritten while the run goes on cannot change which rows
// there are, what they are called or which files they write. A table in
// UTF-16 or UTF-32 (told by its byte-order mark) is copied as UTF-8.
#pragma once

#include <QString>

class TTableSnapshot {
public:
    // Copies FileName into an unnamed file in Folder (or the system's
    // temporary folder when Folder cannot hold one); raises EDataError naming
    // FileName when it cannot be read.
    TTableSnapshot(const QString& FileName, const QString& Folder);
    ~TTableSnapshot();
    TTableSnapshot(const TTableSnapshot&) = delete;
    TTableSnapshot& operator=(const TTableSnapshot&) = delete;

    // The copy, open for reading; it stays open as long as the snapshot.
    int Handle() const { return FHandle.Handle; }
    // The encoding the table was written in, when it was not UTF-8: "UTF-16LE", ...
    const QString& Transcoded() const { return FTranscoded; }

private:
    struct TOwnedHandle {
        int Handle = -1;
        ~TOwnedHandle();
    } FHandle;
    QString FTranscoded;
};
