/*
 * Copies between objects by asking the source: Assign calls its AssignTo, which by default raises
 * the copy error in the destination's name.
 */
#include "platform/files/Persistent.h"

#include "platform/Exceptions.h"

#include <string>

void TPersistent::Assign(const TPersistent* Source) {
    // Throws, so Source is not null below.
    if (Source == nullptr)
        AssignError(nullptr);
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
    Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
    const std::string SourceName = Source != nullptr ? Source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + SourceName + " to a " + ClassName());
}
