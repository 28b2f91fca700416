// What the Save as Image dialog offers and what its answer means: it opens
// beside the saved design under the design's name, and a known extension
// typed in the name (card.gif, card.jpeg) chooses the format over the filter;
// a name without one gets the filter's.
#pragma once

#include "document/ImageExport.h"

#include <QString>

struct TImageFileChoice {
    TImageFormat Format;
    UnicodeString Name; // the file to write
};

// FilterIndex counts the dialog's filters from 1 (PNG, GIF, JPEG, BMP, WebP).
TImageFileChoice ChooseImageFile(const QString& FileName, int FilterIndex);

struct TImageStart {
    QString Current; // the file the dialog opens on, when there is one
    QString Name;    // the name it offers in a folder otherwise
};

// Beside Design under its name when it is saved, else on LastImage, else
// Untitled with the filter's extension.
TImageStart ImageStart(const QString& Design, const QString& LastImage, const QString& Untitled,
                       int FilterIndex);
