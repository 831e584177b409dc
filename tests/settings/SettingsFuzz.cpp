// libFuzzer entries for the settings file and the band file (built only with clang and
// -DVARNEL_FUZZ=ON). A settings file of any bytes is read, written back, and read
// again: the second writing must equal the first, or a value did not read back as it
// was written. A band line of any bytes either loads with finite edges or is skipped.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QByteArray>

#include "model/ReceiverState.h"
#include "settings/BandList.h"
#include "settings/OperatingSettings.h"
#include "settings/ProfileStore.h"

#ifndef VARNEL_FUZZ_BANDS
namespace {

QByteArray Saved(const QByteArray& input) {
    CProfileStore store;
    store.LoadFromBytes(input);
    OperatingSettings settings;
    settings.ReadAll(store);
    ReceiverState state;
    settings.ApplyToState(state);
    settings.CaptureFromState(state);
    settings.Write(store);
    return store.Serialize();
}

}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#ifdef VARNEL_FUZZ_BANDS
    const std::optional<CBandObj> band =
        ScanBandLine(std::string_view(input.constData(), static_cast<size_t>(input.size())));
    if (band && (!std::isfinite(band->m_LowEdge) || !std::isfinite(band->m_HighEdge) ||
                 band->m_Name.empty() || band->m_Name.size() > 255))
        std::abort();
#else
    const QByteArray once = Saved(input);
    if (Saved(once) != once)
        std::abort();
#endif
    return 0;
}
