/*
 * Owns the fill's picture and passes its change events on as the settings' own.
 */
#include "engine/TextTexture.h"

#include "platform/pictures/Picture.h"

#include <utility>

TTextTexture::TTextTexture(TChangedProc ChangedProc)
    : TEnabledObject(std::move(ChangedProc)), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange = [this](TPicture&) { Changed(); };
}

TTextTexture::~TTextTexture() {
    // The handler holds this object's address, so it is dropped before the picture goes and no
    // late event reaches a half-destroyed object.
    FPicture->OnChange = nullptr;
}

void TTextTexture::SetPicture(const TPicture* Value) {
    FPicture->Assign(Value);
}

void TTextTexture::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Texture = dynamic_cast<const TTextTexture*>(Source)) {
        FMode = Texture->FMode;
        FPicture->Assign(Texture->FPicture.get());
    }
}
