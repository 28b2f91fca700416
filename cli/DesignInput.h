// The renderer's reading of a design: from a file, or from standard input
// when it is named "-", with what reading mended said as warnings naming the
// file and line, and a font that is not installed named with the one drawn.
#pragma once

#include "document/Design.h"

#include <QString>
#include <QStringList>

#include <optional>

// Whether a design or table named so is standard input.
bool IsStandardInput(const QString& Name);
// Standard input's bytes, read once whole (at most MaxBytes); a second call
// gives the same bytes. Raises EFOpenError when it holds more.
const QByteArray& StandardInputBytes(qint64 MaxBytes);

// TDesign::LoadComposition for a file or "-"; warnings go to Warnings as
// "FILE:LINE: what".
TDesign ReadDesignInput(const QString& File, QStringList& Warnings);

// What --strict says when it stops a run for Warnings warnings.
QString StrictStop(qsizetype Warnings);

// "font "X" is not installed; "Y" is drawn instead", or nothing when the
// family (or a metric-compatible stand-in that fontconfig puts in its place,
// as Liberation Sans for Arial) is installed. Needs the application.
std::optional<QString> FontWarning(const TDesign& Design);
