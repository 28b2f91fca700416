// TTextTexture: the picture fill's settings; owns its picture.
#pragma once

#include "engine/EffectTypes.h"
#include "engine/NotifyObject.h"

#include <memory>

class TPicture;

class TTextTexture : public TEnabledObject {
public:
    explicit TTextTexture(TChangedProc ChangedProc = {});
    ~TTextTexture() override;

    TTextureMode Mode() const { return FMode; }
    void SetMode(TTextureMode Value) { SetValue(FMode, Value); }

    TPicture& Picture() const { return *FPicture; }
    // Copies Value into the own picture, whose change event reports it.
    void SetPicture(const TPicture* Value);

    void Assign(const TPersistent* Source) override;
    const char* ClassName() const override { return "TTextTexture"; }

private:
    std::unique_ptr<TPicture> FPicture;
    TTextureMode FMode = tmTiled;
};
