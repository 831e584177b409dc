// Any bytes as a message from the page: a request within the receiver's limits, a list's
// ask within its bounds, or a refusal, never a crash.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "receiver/model/TuningRules.h"
#include "services/web/PageMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    const auto m = web::ReadPageMessage(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (m) {
        assert(m->kind != web::PageMessage::Kind::Find || m->text.size() <= web::kMaxFindChars);
        assert(m->kind != web::PageMessage::Kind::LogNow || m->text.size() <= web::kMaxNotesChars);
        assert(m->kind != web::PageMessage::Kind::Recall || m->position >= 0);
    } else {
        assert(!error.isEmpty());
    }
    error.clear();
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
