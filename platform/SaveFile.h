// Writing a whole file at once: to a temporary file beside it that is renamed
// over it, so a failed write leaves the old file as it was and nothing partial.
#pragma once

#include "platform/Types.h"

#include <string_view>

// Raises EFCreateError ("Cannot create file "<name>". <reason>") on failure. A
// read-only file or folder is refused, also for the superuser, who could
// otherwise write there.
void WriteFileAtomically(const UnicodeString& FileName, std::string_view Bytes);

// Raises EFOpenError ("Cannot open file "<name>". <reason>") on failure.
std::string ReadWholeFile(const UnicodeString& FileName);
