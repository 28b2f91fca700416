// The reference of the design file's keys, from their one table: as text for
// a terminal, JSON for editors and generators, and the man page's and the
// guide's tables (which scripts/update-reference writes into them).
#pragma once

#include <QString>

// Format: "text", "json", "man" or "html".
QString KeyReference(const QString& Format);

// The installed font families, one a line, or a JSON array.
QString FontList(const QString& Format);
