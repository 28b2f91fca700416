#include "platform/pictures/JpegScans.h"

int JpegScanCount(const QByteArray& Bytes, int Limit) {
    const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.constData());
    const qsizetype Size = Bytes.size();
    int Scans = 0;
    qsizetype At = 2; // after the start-of-image marker
    while (At + 1 < Size && Scans <= Limit) {
        if (Data[At] != 0xFF) { // entropy-coded data
            ++At;
            continue;
        }
        const unsigned char Marker = Data[At + 1];
        if (Marker == 0xFF) { // fill byte
            ++At;
            continue;
        }
        if (Marker == 0xD9) // end of image
            break;
        // A stuffed zero, a restart marker, start of image, TEM: no length follows.
        if (Marker == 0x00 || (Marker >= 0xD0 && Marker <= 0xD8) || Marker == 0x01) {
            At += 2;
            continue;
        }
        if (At + 3 >= Size)
            break;
        if (Marker == 0xDA)
            ++Scans;
        At += 2 + ((qsizetype(Data[At + 2]) << 8) | Data[At + 3]);
    }
    return Scans;
}
