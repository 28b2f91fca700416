/*
 * Lets the layers above the first be drawn and saved while they stay unread keys of the shown
 * design. KeptComposition writes the design out and reads it back as a whole composition.
 * ResolveKeptPictures and StorePicturePaths walk the same picture paths through ChangeKeptPictures
 * and differ only in the change they pass, to an absolute path or to the stored form.
 */
#include "document/KeptLayers.h"

#include "document/DesignKeys.h"
#include "document/DesignLabel.h"
#include "platform/files/IniFile.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

// Whether a kept key names a picture of a layer above the first: its
// placement's Image (a picture layer) or its texture's.
bool IsKeptPicture(const TUnknownKey& Key) {
    const TLayerSection Of = LayerSectionOf(Key.Section);
    return Of.Layer >= 2 && SameText(Key.Key, u"Image") &&
           (SameText(Of.Section, u"layer1") || SameText(Of.Section, u"texture"));
}

// Covers both forms a layer can take, unread keys and entries of Layers. Empty paths are skipped,
// so a layer without a picture is not given one. The design's own Image is not touched here.
void ChangeKeptPictures(TDesign& Design,
                        const std::function<UnicodeString(const UnicodeString&)>& Change) {
    for (TUnknownKey& Key : Design.UnknownKeys)
        if (IsKeptPicture(Key) && !Key.Value.empty())
            Key.Value = Change(Key.Value);
    for (TDesign& Layer : Design.Layers) {
        if (!Layer.Image.empty())
            Layer.Image = Change(Layer.Image);
        if (!Layer.Picture.empty())
            Layer.Picture = Change(Layer.Picture);
    }
}

} // namespace

bool HoldsKeptLayers(const TDesign& Shown) {
    return std::any_of(
        Shown.UnknownKeys.begin(), Shown.UnknownKeys.end(), [](const TUnknownKey& Key) {
            // Unknown keys in other sections of the first layer do not count, so they alone never
            // make a design a composition.
            const TLayerSection Of = LayerSectionOf(Key.Section);
            return Of.Layer != 1 || SameText(Of.Section, u"canvas") ||
                   SameText(Of.Section, u"layers") || SameText(Of.Section, u"layer1");
        });
}

TDesign KeptComposition(const TDesign& Shown) {
    if (!HoldsKeptLayers(Shown))
        return Shown;
    // Through the file's text, so that each layer is read as a file reads.
    TIniFile Written;
    Shown.Write(Written);
    TIniFile Ini;
    Ini.LoadFromText(Written.ToText());
    return TDesign::ReadComposition(Ini, "the design");
}

void ResolveKeptPictures(TDesign& Design, const UnicodeString& DesignFile) {
    ChangeKeptPictures(Design, [&DesignFile](const UnicodeString& Path) {
        return QFileInfo(QString::fromStdU16String(ResolveTexturePath(Path, DesignFile)))
            .absoluteFilePath()
            .toStdU16String();
    });
}

void StorePicturePaths(TDesign& Design, const UnicodeString& DesignFile) {
    // Handled apart, because ChangeKeptPictures reaches only the layers' pictures.
    Design.Image = StoredTexturePath(Design.Image, DesignFile);
    ChangeKeptPictures(Design, [&DesignFile](const UnicodeString& Path) {
        return StoredTexturePath(Path, DesignFile);
    });
}
