// Text from data (a row's values, a file's name) as a message may show it:
// control characters, NULs and the marks that reorder or hide text on a
// terminal (bidirectional overrides and isolates, line separators) written as
// escapes, \x1b and \u202e, so that no row can move the cursor, set the
// terminal's title, cut a message short or make it read backwards.
#pragma once

#include <QString>

QString ShownSafely(const QString& Text);
