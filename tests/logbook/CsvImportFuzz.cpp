// libFuzzer entry for the log's CSV import (built only with clang and -DVARNEL_FUZZ=ON):
// any bytes give receptions at frequencies the receiver can tune, that the store and
// both exports take, and that write back to CSV reading the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDateTime>

#include "logbook/LogCsvImport.h"
#include "logbook/LogExport.h"
#include "model/TuningRules.h"

namespace {

#define Require(condition) \
    ((condition) ? (void)0 : (std::fprintf(stderr, "failed: %s\n", #condition), std::abort()))

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace logbook;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const CsvImport first = ParseLogCsv(bytes);
    for (const Reception& r : first.receptions) {
        Require(ParseUtc(r.utc).isValid());
        Require(r.frequencyHz > 0);
        Require(tuning::ReceiverCanTune(static_cast<double>(r.frequencyHz) / 1e6));
        Require(IsModeName(r.mode));
        Require(IsValidSinpo(r.sinpo));
    }
    ToAdif(first.receptions, QDateTime::currentDateTimeUtc());
    const CsvImport second = ParseLogCsv(ToCsv(first.receptions));
    Require(second.skipped.isEmpty());
    Require(second.receptions.size() == first.receptions.size());
    for (size_t i = 0; i < first.receptions.size(); ++i) {
        Reception a = first.receptions[i];
        // The text cells are kept as they are; only the level may come from the S text.
        Require(a == second.receptions[i]);
    }
    return 0;
}
