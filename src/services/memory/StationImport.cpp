#include "services/memory/StationImport.h"

#include <QString>
#include <QStringDecoder>
#include <cstring>

#include "services/memory/BroadcastSchedule.h"
#include "services/memory/StationText.h"

namespace stationimport {
namespace {

// Enough to tell UTF-16 by its NUL bytes and to see a byte-order mark.
constexpr std::size_t kSniffBytes = 4096;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
const std::string kNotText = "the file holds NUL bytes: it is not a text file";
const std::string kBinary = "the file holds binary data: it is not a text file";
const std::string kUtf16Unreadable = "UTF-16 text: save it as UTF-8";

// Control characters that text files do have: tab, line feed, form feed, carriage
// return, and the end-of-file mark old editors left at the end.
bool TextControl(char16_t u) {
    return u == 0x09 || u == 0x0A || u == 0x0C || u == 0x0D || u == 0x1A;
}

// The bytes code page 1252 leaves undefined.
bool Undefined8Bit(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

enum class Utf16 { No, LittleEndian, BigEndian };

// UTF-16 by its byte-order mark, or by the NUL halves of its ASCII characters: nearly
// every second byte NUL and the others not, or several NULs and all on one side.
Utf16 LooksLikeUtf16(std::string_view start, std::size_t* bomLength) {
    *bomLength = 0;
    if (start.size() >= 2) {
        const auto a = static_cast<unsigned char>(start[0]);
        const auto b = static_cast<unsigned char>(start[1]);
        if (a == 0xFF && b == 0xFE) {
            *bomLength = 2;
            return Utf16::LittleEndian;
        }
        if (a == 0xFE && b == 0xFF) {
            *bomLength = 2;
            return Utf16::BigEndian;
        }
    }
    const std::size_t pairs = start.size() / 2;
    if (pairs < 2) {
        return Utf16::No;
    }
    std::size_t evenNul = 0;
    std::size_t oddNul = 0;
    for (std::size_t i = 0; i < pairs * 2; i += 2) {
        evenNul += start[i] == '\0';
        oddNul += start[i + 1] == '\0';
    }
    if (oddNul * 10 >= pairs * 9 && evenNul * 10 <= pairs) {
        return Utf16::LittleEndian;
    }
    if (evenNul * 10 >= pairs * 9 && oddNul * 10 <= pairs) {
        return Utf16::BigEndian;
    }
    // Text in another script has NUL halves only where it uses ASCII (digits, commas,
    // line ends), but all of them on one side.
    if (evenNul == 0 && oddNul >= 4) {
        return Utf16::LittleEndian;
    }
    if (oddNul == 0 && evenNul >= 4) {
        return Utf16::BigEndian;
    }
    return Utf16::No;
}

}  // namespace

StationFileReader::StationFileReader(std::size_t maxStations) : m_MaxStations(maxStations) {}

StationFileReader::~StationFileReader() = default;

void StationFileReader::Refuse(const std::string& why) {
    if (m_Refused.empty()) {
        m_Refused = why;
    }
}

void StationFileReader::Feed(std::string_view bytes) {
    if (Refused() || bytes.empty()) {
        return;
    }
    if (m_Encoding == Encoding::Unknown) {
        const std::size_t wanted = kSniffBytes - m_Start.size();
        m_Start.append(bytes.substr(0, wanted));
        if (m_Start.size() < kSniffBytes) {
            return;
        }
        // What did not fit the first look follows it.
        const std::string_view rest =
            bytes.size() > wanted ? bytes.substr(wanted) : std::string_view();
        Decide();
        if (!rest.empty()) {
            Take(rest);
        }
        return;
    }
    Take(bytes);
}

void StationFileReader::Decide() {
    std::size_t bom = 0;
    const Utf16 utf16 = LooksLikeUtf16(m_Start, &bom);
    std::string start;
    start.swap(m_Start);
    std::string_view first(start);
    if (utf16 != Utf16::No) {
        m_Encoding = Encoding::Utf16;
        m_Decoder = std::make_unique<QStringDecoder>(
            utf16 == Utf16::LittleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        first.remove_prefix(bom);
    } else if (first.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        m_Encoding = Encoding::Utf8;
        first.remove_prefix(kUtf8Bom.size());
    } else {
        m_Encoding = Encoding::Bytes;
        // A few NUL bytes, all in even or all in odd places: perhaps UTF-16, too little of
        // it to read with confidence.
        std::size_t even = 0;
        std::size_t odd = 0;
        for (std::size_t i = 0; i < start.size(); ++i) {
            if (start[i] == '\0') {
                (i % 2 ? odd : even) += 1;
            }
        }
        if (even + odd >= 2 && (even == 0 || odd == 0)) {
            Refuse(kUtf16Unreadable);
            return;
        }
    }
    Take(first);
}

void StationFileReader::Take(std::string_view bytes) {
    if (Refused()) {
        return;
    }
    const auto line = [this](int number, std::string_view text) { TakeLine(number, text); };
    if (m_Encoding == Encoding::Utf16) {
        m_Utf16Bytes += bytes.size();
        QString text =
            m_Decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (m_Decoder->hasError()) {
            Refuse(kUtf16Unreadable);
            return;
        }
        // A pair of surrogates may be cut between two pieces: the first half waits for
        // the second, so that neither is taken for a character of its own.
        if (!m_HeldHalf.isNull()) {
            text.prepend(m_HeldHalf);
            m_HeldHalf = QChar();
        }
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_HeldHalf = text.back();
            text.chop(1);
        }
        if (!LookAtText(text)) {
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        m_Lines.Feed(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                     line);
        return;
    }
    if (!LookAtBytes(bytes)) {
        return;
    }
    m_Lines.Feed(bytes, line);
}

bool StationFileReader::LooksBinary() const {
    // The undefined bytes count only where the file is read as 8-bit text: in UTF-8
    // they are parts of characters.
    const bool eightBit = m_Encoding == Encoding::Bytes && m_BadUtf8 > 0;
    const std::uint64_t notText = m_NotText + (eightBit ? m_Undefined8Bit : 0);
    return notText >= kBinaryUnits && notText * kBinaryShare > m_Units;
}

bool StationFileReader::Count(bool notText) {
    ++m_Units;
    m_NotText += notText ? 1 : 0;
    if (m_Units % kJudgedEvery == 0 && LooksBinary()) {
        Refuse(kBinary);
        return false;
    }
    return true;
}

bool StationFileReader::LookAtBytes(std::string_view bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) {
            Refuse(kNotText);
            return false;
        }
        // UTF-8's structure: a lead byte and the continuation bytes it announces.
        const bool continuation = c >= 0x80 && c <= 0xBF;
        if (m_Utf8Continuations > 0 && continuation) {
            --m_Utf8Continuations;
        } else {
            if (m_Utf8Continuations > 0) {
                ++m_BadUtf8;  // a character cut short
                m_Utf8Continuations = 0;
            }
            if (c >= 0xC2 && c <= 0xDF) {
                m_Utf8Continuations = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_Utf8Continuations = 2;
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_Utf8Continuations = 3;
            } else if (c >= 0x80) {
                ++m_BadUtf8;
            }
        }
        m_Undefined8Bit += Undefined8Bit(c) ? 1 : 0;
        if (!Count((c < 0x20 && !TextControl(c)) || c == 0x7F)) {
            return false;
        }
    }
    return true;
}

bool StationFileReader::LookAtText(const QString& text) {
    bool high = false;  // the character before was the first half of a pair
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == 0) {
            Refuse(kNotText);
            return false;
        }
        // Half of a surrogate pair alone is no character.
        if (ch.isLowSurrogate() != high) {
            Refuse(kUtf16Unreadable);
            return false;
        }
        high = ch.isHighSurrogate();
        const bool control = (u < 0x20 && !TextControl(u)) || (u >= 0x7F && u <= 0x9F);
        if (!Count(control)) {
            return false;
        }
    }
    return true;
}

void StationFileReader::TakeLine(int number, std::string_view line) {
    if (Refused()) {
        return;
    }
    // Decoded text arrives as UTF-8 and is kept in the station texts' character set.
    std::string converted;
    bool replaced = false;
    if (m_Encoding == Encoding::Utf8 || m_Encoding == Encoding::Utf16) {
        converted = QStringToStationText(
            QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), &replaced);
        line = converted;
    }
    if (!m_Builder) {
        m_Schedule = number == 1 && schedule::IsScheduleHeader(line);
        if (m_Schedule) {
            m_Builder = std::make_unique<schedule::ScheduleBuilder>(m_MaxStations);
        } else {
            m_Builder = std::make_unique<cdf::CdfBuilder>(m_MaxStations);
        }
    }
    if (m_Schedule && m_Encoding == Encoding::Bytes) {
        converted = schedule::LineToStationText(line, &replaced);
        line = converted;
    }
    m_Builder->NextLineReplaced(replaced);
    m_Builder->Line(number, line);
}

cdf::ImportResult StationFileReader::Finish() {
    if (m_Encoding == Encoding::Unknown) {
        Decide();
    }
    if (!Refused()) {
        if (m_Decoder) {
            // A file that ends in the middle of a character.
            if (m_Utf16Bytes % 2 != 0 || m_Decoder->hasError() || !m_HeldHalf.isNull()) {
                Refuse(kUtf16Unreadable);
            }
        }
    }
    if (!Refused()) {
        // The last stretch, shorter than the ones judged on the way.
        if (m_Utf8Continuations > 0) {
            ++m_BadUtf8;
        }
        if (LooksBinary()) {
            Refuse(kBinary);
        }
    }
    if (!Refused()) {
        m_Lines.Finish([this](int number, std::string_view text) { TakeLine(number, text); });
    }
    cdf::ImportResult result;
    if (!Refused() && m_Builder) {
        result = m_Builder->Finish();
    }
    if (Refused()) {
        result = cdf::ImportResult();
        result.refused = m_Refused;
    }
    return result;
}

cdf::ImportResult ReadStationFile(std::string_view bytes, std::size_t maxStations) {
    StationFileReader reader(maxStations);
    reader.Feed(bytes);
    return reader.Finish();
}

}  // namespace stationimport
