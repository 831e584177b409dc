// libFuzzer entry for the log's CSV import (built only with clang and -DVARNEL_FUZZ=ON):
// any bytes give receptions within the receiver's range that the store and every export
// take: ADI in ASCII with one <EOR> per reception, ADX that an XML reader takes whole, and
// CSV that reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDateTime>
#include <QXmlStreamReader>

#include "receiver/model/TuningRules.h"
#include "services/logbook/LogCsvImport.h"
#include "services/logbook/LogExport.h"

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
        Require(r.frequencyHz > 0 &&
                tuning::WithinPanelReach(static_cast<double>(r.frequencyHz) / 1e6));
        Require(IsModeName(r.mode));
        Require(IsValidSinpo(r.sinpo));
    }
    const QByteArray adi = ToAdif(first.receptions, QDateTime::currentDateTimeUtc());
    for (const char c : adi) {
        Require(static_cast<unsigned char>(c) < 0x80);
    }
    // The record ends as a reader that goes by the lengths alone finds them.
    qsizetype records = 0;
    for (qsizetype at = adi.indexOf("<EOH>") + 5; (at = adi.indexOf('<', at)) >= 0;) {
        const qsizetype close = adi.indexOf('>', at);
        Require(close > at);
        const QByteArray tag = adi.mid(at + 1, close - at - 1);
        if (tag == "EOR") {
            ++records;
            at = close + 1;
            continue;
        }
        const qsizetype colon = tag.indexOf(':');
        Require(colon > 0);
        bool ok = false;
        const int length = tag.mid(colon + 1).toInt(&ok);
        Require(ok && close + 1 + length <= adi.size());
        at = close + 1 + length;
    }
    Require(records == static_cast<qsizetype>(first.receptions.size()));
    QXmlStreamReader adx(ToAdx(first.receptions, QDateTime::currentDateTimeUtc()));
    while (!adx.atEnd()) {
        adx.readNext();
    }
    Require(!adx.hasError());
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
