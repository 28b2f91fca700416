// TPicture: holds one graphic, loaded from a picture file (BMP, ICO, PNG, GIF,
// JPEG, WebP, SVG) or copied from another picture, and reports changes.
#pragma once

#include "platform/Graphic.h"
#include "platform/Types.h"
#include "platform/files/Persistent.h"

#include <functional>
#include <memory>
#include <string_view>

class QByteArray;
class QString;

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    // The graphic, or null while the picture holds none.
    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(const TGraphic* Value);
    int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // Raises EInvalidGraphic naming the file and the reason when the file
    // cannot be read as a picture; the picture is then unchanged.
    void LoadFromFile(const UnicodeString& FileName);
    // The same for a picture's bytes; Name is the file named in messages.
    void LoadFromData(const UnicodeString& Name, std::string_view Data);

    // Copies another picture's graphic (a null source clears the picture).
    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TPicture"; }

    std::function<void(TPicture&)> OnChange;

private:
    void Decode(const QString& Name, QByteArray Bytes);
    void Changed();
    void Take(std::unique_ptr<TGraphic> Graphic);

    std::unique_ptr<TGraphic> FGraphic;
};
