// Any bytes as a message from the page: a request within the receiver's limits or a
// refusal, never a crash.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "receiver/model/TuningRules.h"
#include "services/web/PageMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    const auto r = web::ParsePageMessage(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (r) {
        assert(r->origin == receiver::Origin::Web);
        assert(!r->vfoAFreq || tuning::ReceiverCanTune(*r->vfoAFreq));
        assert(!r->vfoBFreq || tuning::ReceiverCanTune(*r->vfoBFreq));
        assert(!r->volume || (*r->volume >= 0 && *r->volume <= 63));
        assert(!r->filter || (*r->filter >= 1 && *r->filter <= 34));
    } else {
        assert(!error.isEmpty());
    }
    return 0;
}
