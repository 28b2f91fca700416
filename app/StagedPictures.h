// TStagedPictures: pictures drawn into a hidden folder inside the folder they
// are meant for, so that nothing there is touched until the user has decided
// about the names already taken; then each is moved in with one rename (never
// a half-written picture), and whatever is not moved goes with the hidden
// folder.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TStagedPictures {
public:
    struct TMoved {
        qsizetype Written = 0;  // moved into the folder
        qsizetype Replaced = 0; // of those, in place of a file that was there
        qsizetype Kept = 0;     // files already there, left as they were
        QStringList Failed;     // "name: reason" for each that could not be moved
    };

    // Makes the hidden folder inside Folder; Valid() says whether it could.
    explicit TStagedPictures(const QString& Folder);

    bool Valid() const { return FStaging.isValid(); }
    QString ErrorString() const { return FStaging.errorString(); }
    // Where the pictures are drawn.
    QString Path() const { return FStaging.path(); }
    // The pictures drawn so far, by name.
    QStringList Names() const;
    // How many of them have a name already taken in the folder.
    qsizetype Taken() const;
    // Moves the pictures in; Replace says what to do with a taken name.
    TMoved MoveIn(bool Replace);

private:
    QString FFolder;
    QTemporaryDir FStaging;
};
