// The reader takes any bytes: mutated, truncated and random files end in a format
// error or in the stations read, never in a crash, an endless loop or an allocation
// out of proportion to the file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "MemoryTestUtil.h"
#include "services/memory/MemoryFile.h"

namespace {
// The largest single allocation while g_tracking is set.
std::atomic<bool> g_tracking{false};
std::atomic<std::size_t> g_largest{0};
}  // namespace

// The sanitizer has its own allocator (and its own limits), so the count is kept only
// in the plain build.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
    if (g_tracking.load(std::memory_order_relaxed) && n > g_largest.load())
        g_largest.store(n);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

StationList Sample() {
    CStation a = MakeStation("Radio Habana", 6.0, "Cuba", "AM", "6.0 kHz");
    a.m_Notes = std::string(300, 'n');
    a.m_Reserved = 7;
    return {a, MakeStation("WWV", 10.0), MakeStation("CHU", 7.85, "Canada", "USB", "")};
}

// Reads bytes and checks the outcome is sane: on success the stations write back to a
// file that reads as the same stations; on failure the list is untouched.
void CheckRead(const std::string& bytes, MemoryFileKind kind) {
    StationList list = {MakeStation("sentinel", 1.0)};
    g_largest = 0;
    g_tracking = true;
    const MemoryFileResult r = ReadMemoryFile(bytes, kind, list);
    g_tracking = false;
    // Nothing is allocated beyond a few times what the file holds.
    ASSERT_LE(g_largest.load(), 64 * bytes.size() + 4096) << ToHex(bytes.substr(0, 64));
    if (!r.ok) {
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0].m_Name, "sentinel");
        return;
    }
    ASSERT_LE(list.size(), static_cast<std::size_t>(kMaxStationsPerFile));
    std::string again;
    ASSERT_TRUE(WriteMemoryFile(list, kind, again).ok);
    StationList back;
    ASSERT_TRUE(ReadMemoryFile(again, kind, back).ok);
    ASSERT_EQ(back, list);
}

TEST(MemoryFileRobustness, RandomMutationsNeverBreakTheReader) {
    std::mt19937 rng(20261222);
    for (MemoryFileKind kind : {MemoryFileKind::Rmf, MemoryFileKind::Rmy}) {
        for (MemoryFileKind written : {MemoryFileKind::Rmf, MemoryFileKind::Rmy}) {
            std::string seed;
            ASSERT_TRUE(WriteMemoryFile(Sample(), written, seed).ok);
            for (int round = 0; round < 20000; ++round) {
                std::string b = seed;
                const int edits = 1 + static_cast<int>(rng() % 4);
                for (int e = 0; e < edits; ++e) {
                    const std::size_t at = rng() % b.size();
                    switch (rng() % 5) {
                        case 0:  // flip a byte
                            b[at] = static_cast<char>(rng());
                            break;
                        case 1:  // the values readers trip over
                            b[at] = static_cast<char>((rng() & 1) ? 0xFF : 0x00);
                            break;
                        case 2:  // cut the file
                            b.resize(at);
                            break;
                        case 3:  // duplicate a run
                            b.insert(at, b.substr(at, rng() % 40));
                            break;
                        case 4:  // drop a run
                            b.erase(at, rng() % 8);
                            break;
                    }
                    if (b.empty())
                        break;
                }
                CheckRead(b, kind);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(MemoryFileRobustness, EveryTruncationIsAFormatError) {
    for (MemoryFileKind kind : {MemoryFileKind::Rmf, MemoryFileKind::Rmy}) {
        std::string full;
        ASSERT_TRUE(WriteMemoryFile(Sample(), kind, full).ok);
        for (std::size_t n = 0; n < full.size(); ++n) {
            StationList list;
            EXPECT_FALSE(ReadMemoryFile(full.substr(0, n), kind, list).ok) << n;
        }
    }
}

TEST(MemoryFileRobustness, RandomBytesAndHugeHeaders) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string b(rng() % 200, '\0');
        for (char& c : b)
            c = static_cast<char>(rng());
        // Half of them start like a memory file so the reader gets past the header.
        if (round % 2)
            b = HexBytes(
                    "FF FF 00 00 07 00 43 4F 62 4C 69 73 74 FF FF FF FF 02 00 08 00 43 53 74 "
                    "61 74 69 6F 6E") +
                b;
        CheckRead(b, round % 3 ? MemoryFileKind::Rmf : MemoryFileKind::Rmy);
        if (HasFatalFailure())
            return;
    }
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace {
// The allocation bound above means something only if the count sees the reader.
TEST(MemoryFileRobustness, AllocationCountSeesTheReader) {
    std::string full;
    ASSERT_TRUE(WriteMemoryFile(Sample(), MemoryFileKind::Rmf, full).ok);
    StationList list;
    g_largest = 0;
    g_tracking = true;
    ASSERT_TRUE(ReadMemoryFile(full, MemoryFileKind::Rmf, list).ok);
    g_tracking = false;
    EXPECT_GE(g_largest.load(), 300u);  // the notes
}
}  // namespace
#endif
