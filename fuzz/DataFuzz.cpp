// libFuzzer target: any bytes as a table of data (the first byte choosing
// CSV, a JSON array or JSON Lines), copied as a run copies it, read row by
// row, each row made into a design and a picture's name, and every message
// escaped. Nothing may crash or hang, a row's fields stay within the limits,
// and no name may leave its folder.
#include "document/DataTable.h"
#include "cli/RowDesign.h"
#include "cli/ShownSafely.h"
#include "cli/TableSnapshot.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    const TDataFormat Formats[] = {dfCsv, dfJson, dfJsonLines};
    const TDataFormat Format = Formats[Data[0] % 3];
    const int Memory = ::memfd_create("table", MFD_CLOEXEC);
    if (Memory < 0 || ::write(Memory, Data + 1, Size - 1) != ssize_t(Size - 1))
        std::abort();
    const QString Name = QStringLiteral("/proc/self/fd/%1").arg(Memory);
    TDesign Base;
    Base.Text = u"{name}\n{{x}} {a}";
    try {
        const TTableSnapshot Snapshot(Name, QDir::tempPath());
        TDataTable Table(Name, Format, Snapshot.Handle());
        TDataRow Row;
        for (int Rows = 0; Rows < 2000 && Table.Next(Row); ++Rows) {
            if (Row.Fields.size() > TDataTable::MaxColumns)
                std::abort();
            try {
                const TDesign Design = DesignForRow(
                    Base, Row, Rows % 2 ? std::nullopt : std::optional<QStringList>{{"textcolor"}});
                bool Changed = false;
                const QString Named = SafeFileName(
                    FillPlaceholders(QStringLiteral("{name}-{row}"),
                                     [&](const QString& Key) -> std::optional<QString> {
                                         if (Key == QLatin1String("row"))
                                             return QString::number(Row.Number);
                                         const auto Found = Row.Fields.constFind(Key);
                                         return Found == Row.Fields.cend() ? std::nullopt
                                                                           : std::optional(*Found);
                                     }),
                    Changed);
                if (Named.contains(u'/') || Named.startsWith(u'.'))
                    std::abort();
                for (const QChar C : ShownSafely(Named))
                    if (C.unicode() < 0x20 || C.unicode() == 0x202E)
                        std::abort();
            } catch (const ERowError&) {
            }
        }
    } catch (const EDataError&) {
    }
    ::close(Memory);
    return 0;
}
