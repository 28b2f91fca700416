// Decoding settings files: UTF-8 (with or without byte order mark), UTF-16
// with a byte order mark, otherwise Windows-1252 as the older Windows program
// wrote them.
#pragma once

#include "platform/Types.h"

#include <string_view>

UnicodeString DecodeSettingsText(std::string_view Bytes);

// Windows-1252: bytes 0x80 to 0x9F map to the characters of that code page
// (five of them unassigned, kept as the same C1 code), the rest to Latin-1.
UnicodeString DecodeWindows1252(std::string_view Bytes);
