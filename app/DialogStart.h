// Where the window's file dialogs open: on the design's own file, else in the
// folder last used for that kind of file, else in the documents folder when
// there is one, else at home, with a name ready to confirm. A folder that
// does not exist is never offered: a save dialog would take it for the name
// of the file to write.
#pragma once

#include <QString>

// The user's documents folder when it exists, else the home folder.
QString DocumentsOrHome();

// Current when it is given and its folder exists; else Name in Folder when
// that exists, else Name in DocumentsOrHome(). An empty Name gives the folder.
QString DialogStart(const QString& Current, const QString& Folder, const QString& Name);

// The file named after Design with Extension (".png"), beside it; empty for
// an Untitled design.
QString BesideDesign(const QString& Design, const QString& Extension);
