// The anti-aliased text engine: coverage masks, their blending, text drawers.
#pragma once

#include "engine/EffectDrawer.h"
#include "engine/EffectTypes.h"
#include "engine/EngineErrors.h"
#include "engine/GraphicDrawing.h"
#include "engine/MaskBlender.h"
#include "engine/Quality.h"
#include "engine/Random.h"
#include "engine/TextDrawer.h"
#include "engine/TextEffect.h"
#include "engine/TextMask.h"
