// A batch from a table of data: one picture for each row, rendered by the
// design batch's runner (every core, in row order, stopped cleanly by a
// signal) with the design's texts filled from the row.
//
// The table is read once, into a private copy (TTableSnapshot); the copy is
// read twice, a row at a time: to count its rows (the width of "{row}"), and
// to name every row's output (in every shard), refuse a row whose picture
// would overwrite an earlier row's or an input, and render. Rows go to the
// runner in slices, so a table of any length costs the memory of a slice and
// the claims' bounded memory (past half a million claims they go to disk).
#pragma once

#include "cli/RenderOptions.h"

#include <QString>

#include <functional>

// Renders the rows of Options.Data with the design Options.Designs holds (or
// the start-up design); Report gets each failure, in row order. Returns the
// process's exit code: 0, 1 when a row failed, 130 when interrupted.
int RunDataBatch(const TRenderOptions& Options, const std::function<void(const QString&)>& Report);
