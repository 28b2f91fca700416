// The anti-aliased text engine: coverage masks, their blending, text drawers.
#pragma once

#include "engine/EngineErrors.h"
#include "engine/MaskBlender.h"
#include "engine/Quality.h"
#include "engine/TextDrawer.h"
#include "engine/TextMask.h"
#include "engine/EffectDrawer.h"
#include "engine/EffectTypes.h"
#include "engine/GraphicDrawing.h"
#include "engine/Random.h"
#include "engine/TextEffect.h"
