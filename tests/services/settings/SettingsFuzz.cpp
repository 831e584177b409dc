// libFuzzer entries for the settings file and the band file (built only with clang and
// -DVARNEL_FUZZ=ON). A settings file of any bytes is read, written back, and read
// again: the second reading must find every value the first found, and the second
// writing must equal the first, or a value did not read back as it was written. A band
// line of any bytes either loads with finite edges or is skipped.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QByteArray>

#include "receiver/model/ReceiverState.h"
#include "services/settings/BandList.h"
#include "services/settings/OperatingSettings.h"
#include "services/settings/ProfileStore.h"
#include "services/settings/SettingsSchema.h"

#ifndef VARNEL_FUZZ_BANDS
namespace {

OperatingSettings ReadFrom(const QByteArray& input) {
    CProfileStore store;
    store.LoadFromBytes(input);
    OperatingSettings settings;
    settings.ReadAll(store);
    return settings;
}

// Every key's value as read, in the form the file holds it.
std::string EveryValue(const OperatingSettings& settings) {
    std::string out;
    for (const settingsschema::KeyDescriptor& k : settingsschema::Keys())
        out += k.section + "/" + k.key + "=" + k.write(settings) + "\n";
    return out;
}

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
    if (EveryValue(ReadFrom(once)) != EveryValue(ReadFrom(input)))
        std::abort();
    if (Saved(once) != once)
        std::abort();
#endif
    return 0;
}
