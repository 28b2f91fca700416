/*
 * Splits text at line feeds, joins it again, counts its lines and turns other line breaks into
 * line feeds. Only a line feed ends a line here, so text with carriage returns must pass through
 * WithLineFeeds first.
 */
#include "document/TextLines.h"

#include <algorithm>

std::vector<UnicodeString> SplitLines(const UnicodeString& Text) {
    std::vector<UnicodeString> Lines;
    size_t Start = 0;
    for (;;) {
        const size_t End = Text.find(u'\n', Start);
        Lines.push_back(
            Text.substr(Start, End == UnicodeString::npos ? UnicodeString::npos : End - Start));
        // The piece after the last line feed is a line even when empty: "" gives one line, "a\n"
        // two, as LineCount counts them.
        if (End == UnicodeString::npos)
            return Lines;
        Start = End + 1;
    }
}

UnicodeString JoinLines(const std::vector<UnicodeString>& Lines) {
    UnicodeString Text;
    for (size_t Index = 0; Index < Lines.size(); ++Index) {
        if (Index > 0)
            Text += u'\n';
        Text += Lines[Index];
    }
    return Text;
}

size_t LineCount(const UnicodeString& Text) {
    return size_t(std::count(Text.begin(), Text.end(), u'\n')) + 1;
}

UnicodeString WithLineFeeds(const UnicodeString& Text) {
    UnicodeString Result;
    Result.reserve(Text.size());
    for (size_t At = 0; At < Text.size(); ++At) {
        if (Text[At] != u'\r') {
            Result += Text[At];
            continue;
        }
        Result += u'\n';
        // CR LF is one break, so its line feed is skipped.
        if (At + 1 < Text.size() && Text[At + 1] == u'\n')
            ++At;
    }
    return Result;
}
