// TLabelParams: the effect label's display settings.
#pragma once

#include "controls/CustomParams.h"

class TLabelParams : public TCustomParams {
public:
    using TCustomParams::TCustomParams;
    const char* ClassName() const override { return "TLabelParams"; }
};
