// The preview label: the graphic control base, its parameter objects and the
// effect label.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/CustomParams.h"
#include "controls/EffectControl.h"
#include "controls/EffectLabel.h"
#include "controls/LabelParams.h"
#include "controls/ProxyParams.h"
