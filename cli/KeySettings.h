// Any key of a design from the command line: --set SECTION.KEY=VALUE (the
// section may be left out, key names being unique) and the short forms
// --bold, --italic, --color and --background, read as the design file reads
// its values; layerK.SECTION.KEY and layerK.KEY set layer K's.
#pragma once

#include "document/DesignKeys.h"

#include <QString>

#include <vector>

struct TKeySetting {
    const TDesignKey* Key = nullptr;
    UnicodeString Value;
    int32_t Layer = 1; // layerK.SECTION.KEY: layer K's
};

// Raises EUsageError naming the option for an unknown section or key (with
// the nearest known one), a value not of the key's type or out of its range.
TKeySetting ParseKeySetting(const QString& Option, const QString& Text);
// The setting of Key to Value, checked as ParseKeySetting checks.
TKeySetting KeySetting(const QString& Option, const char16_t* Key, const QString& Value);

// Sets each key in turn, as a design file would: the first layer's first,
// then (the layers as many as [layers] Count says) the others'. A layer
// beyond Count raises EInvalidComposition.
void ApplyKeySettings(const std::vector<TKeySetting>& Settings, TDesign& Design);
