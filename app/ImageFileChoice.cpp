/*
 * Settles format and file name together: a format recognised in the typed name wins and leaves the
 * name as it is, otherwise the filter decides and the name is matched to it.
 */
#include "app/ImageFileChoice.h"

#include "app/DialogStart.h"

#include <algorithm>

namespace {

TImageFormat FilterFormat(int FilterIndex) {
    // Filter 3 becomes enumerator value 2; 0 and 9 become 0 and 4.
    return TImageFormat(std::clamp(FilterIndex, 1, 5) - 1);
}

} // namespace

TImageFileChoice ChooseImageFile(const QString& FileName, int FilterIndex) {
    const UnicodeString Name = FileName.toStdU16String();
    if (const auto Typed = FormatOfFileName(Name))
        return {*Typed, Name};
    const TImageFormat Format = FilterFormat(FilterIndex);
    return {Format, MatchExtension(Name, Format)};
}

TImageStart ImageStart(const QString& Design, const QString& LastImage, const QString& Untitled,
                       int FilterIndex) {
    const QString Extension = QString::fromStdU16String(ImageExtension(FilterFormat(FilterIndex)));
    const QString Beside = BesideDesign(Design, Extension);
    return {Beside.isEmpty() ? LastImage : Beside, Untitled + Extension};
}
