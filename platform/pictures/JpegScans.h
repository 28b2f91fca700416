// The number of scans a JPEG holds. A progressive JPEG may repeat scans
// without end, and a decoder reads every one of them: tens of thousands of
// scans in a few megabytes take a minute. libjpeg-turbo's own tools refuse
// more than a limit (their -maxscans), and so do we.
#pragma once

#include <QByteArray>

constexpr int MaxJpegScans = 1000;

// The start-of-scan markers in the stream, walked segment by segment (the
// entropy-coded data between them is skipped); stops counting past Limit.
int JpegScanCount(const QByteArray& Bytes, int Limit = MaxJpegScans);
