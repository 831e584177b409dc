#pragma once
// "varnel --export-log FILE": the log written to a file without a window.
#include <QString>
#include <cstdio>

namespace logbook {

// Writes the log at logPath to target (ADI, ADX or CSV by its extension). Returns the
// exit status: 0 when written (a line saying how many receptions goes to out),
// otherwise 1 with the reason on err.
int RunExportLog(const QString& logPath, const QString& target, std::FILE* out, std::FILE* err);

}  // namespace logbook
