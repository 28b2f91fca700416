// The lines of a design's text. The text holds its lines joined by line feeds;
// a design file keeps the first as Text, so a reader that knows one line still
// shows it, and the rest as Text2 .. TextN.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <vector>

constexpr size_t MaxTextLines = 20;

std::vector<UnicodeString> SplitLines(const UnicodeString& Text);
UnicodeString JoinLines(const std::vector<UnicodeString>& Lines);
size_t LineCount(const UnicodeString& Text);
// Line breaks as CR LF or CR become line feeds.
UnicodeString WithLineFeeds(const UnicodeString& Text);
