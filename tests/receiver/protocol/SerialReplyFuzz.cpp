// libFuzzer entry for the receiver's side of the line (built only with clang and
// -DVARNEL_FUZZ=ON): any bytes, cut into replies at each carriage return as the port
// frames them, go through the reply decoder and the traffic log's hex text, with and
// without a sweep running.
#include <cstdint>
#include <cstdlib>

#include "receiver/model/ReceiverState.h"
#include "receiver/protocol/HexText.h"
#include "receiver/protocol/SignalDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReceiverState state;
    state.m_bSweepActive = size > 0 && (data[0] & 1);
    radiolink::SignalDecoder decoder;
    radiolink::ReplyHooks hooks;
    hooks.meterText = [](const std::string& text) {
        if (text.empty())
            std::abort();
    };
    hooks.showMeter = [](int32_t, int32_t) {};
    hooks.sweepLevel = [](double, int32_t) {};
    hooks.initializeRadio = [] {};
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0x0D) {
            const size_t end = i < size ? i + 1 : i;
            const int count = static_cast<int>(end - start);
            if (count > 0) {
                (void)radiolink::HexText(data + start, count);
                decoder.HandleReply(state, data + start, count, hooks);
            }
            start = end;
        }
    }
    return 0;
}
