// What the page may ask for: one change a message, every value within what the
// receiver takes; and how the program speaks the meter.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "services/web/PageMessages.h"

namespace {

using receiver::Request;

// A message paired with a test of the request it should produce. The lambdas capture nothing,
// which lets them convert to the plain function pointer.
struct Accepted {
    const char* message;
    bool (*check)(const Request&);
};

TEST(PageMessages, EachChangeBecomesAWebRequest) {
    // Modes and AGC settings travel as button names but arrive as character codes, so '1' is not
    // the number 1. The check for volume 0 also proves the field was set, as an empty one does not
    // compare equal to 0. The frequency checks confirm that the other VFO stays unset.
    const Accepted cases[] = {
        {R"({"freq": 9.41})", [](const Request& r) { return r.vfoAFreq == 9.41 && !r.vfoBFreq; }},
        {R"({"vfoB": 144.3})", [](const Request& r) { return r.vfoBFreq == 144.3 && !r.vfoAFreq; }},
        {R"({"mode": "USB"})", [](const Request& r) { return r.chooseMode == '1'; }},
        {R"({"mode": "RTTY"})", [](const Request& r) { return r.chooseMode == '5'; }},
        {R"({"mode": "SAM"})", [](const Request& r) { return r.chooseMode == '6'; }},
        {R"({"filter": 34})", [](const Request& r) { return r.filter == 34; }},
        {R"({"agc": "Fast"})", [](const Request& r) { return r.agc == '3'; }},
        {R"({"agc": "Slow"})", [](const Request& r) { return r.agc == '1'; }},
        {R"({"band": 21})", [](const Request& r) { return r.band == 21; }},
        {R"({"band": 32})", [](const Request& r) { return r.band == 32; }},
        {R"({"volume": 0})", [](const Request& r) { return r.volume == 0; }},
        {R"({"volume": 63})", [](const Request& r) { return r.volume == 63; }},
        {R"({"mute": false})", [](const Request& r) { return r.muted == false; }},
        {R"({"tune": -1})", [](const Request& r) { return r.tuneSteps == -1; }},
        {R"({"step": 1})", [](const Request& r) { return r.stepChange == 1; }},
    };
    for (const Accepted& c : cases) {
        QString error;
        const auto r = web::ParsePageMessage(c.message, &error);
        // Has to be an assertion that ends the test, because the next lines dereference r.
        ASSERT_TRUE(r.has_value()) << c.message << ": " << error.toStdString();
        EXPECT_EQ(r->origin, receiver::Origin::Web) << c.message;
        EXPECT_TRUE(c.check(*r)) << c.message;
    }
}

TEST(PageMessages, AnythingElseIsRefusedWithAReason) {
    // Several entries sit one step outside an accepted value: filter 0 and 35 around 1 to 34,
    // volume -1 and 64 around 0 to 63, tune 0 and 2 beside a single step. Others have the right
    // name but the wrong JSON type, which must be refused and not converted.
    const char* cases[] = {
        "",                                 // nothing
        "[1]",                              // not an object
        "{\"freq\": 9.41",                  // cut short
        "{}",                               // no change
        R"({"freq": 9.41, "mode": "AM"})",  // two changes
        R"({"freq": 0})",                   // below the receiver's range
        R"({"freq": 31.5})",                // the gap above 30 MHz
        R"({"freq": 148})",                 // above the 2 m window
        R"({"freq": "9.41"})",              // a text
        R"({"freq": 1e400})",               // no finite number
        R"({"vfoB": -7})",
        R"({"mode": "am"})",  // the button's name, exactly
        R"({"mode": 0})",
        R"({"filter": 0})",
        R"({"filter": 35})",
        R"({"filter": 2.5})",
        R"({"agc": "Off"})",
        R"({"band": 18})",  // no button recalls it
        R"({"band": 31})",  // the scratch pad has its own store and recall
        R"({"band": -1})",
        R"({"volume": 64})",
        R"({"volume": -1})",
        R"({"mute": 1})",
        R"({"tune": 0})",
        R"({"tune": 2})",
        R"({"step": true})",
        R"({"exec": "rm"})",
    };
    for (const char* c : cases) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(web::ParsePageMessage(c, &error).has_value()) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
    QString error;
    // The spaces fall between the number and the closing brace, where JSON allows them, and 9.41
    // is accepted above. Length is therefore the one ground for refusal: the message is
    // kMaxPageMessageBytes plus 14 bytes long.
    const QByteArray padded = "{\"freq\": 9.41" + QByteArray(web::kMaxPageMessageBytes, ' ') + "}";
    EXPECT_FALSE(web::ParsePageMessage(padded, &error).has_value());
}

// The lists' messages: what each asks, and the refusals that keep the program's lists
// and log out of reach of a malformed or hostile message.
TEST(PageMessages, TheListsMessagesAreReadAndCheckedLikeTheReceivers) {
    using Kind = web::PageMessage::Kind;
    struct Case {
        const char* message;
        Kind kind;
        const char* text;
        // -1 means the message named no place; 0 is a real one, the first in the list.
        int position;
        double frequency;
    };
    // Fields that a kind does not use must keep their defaults, so each row states all of them.
    // Notes lose blanks at both ends but keep an inner line break, the order of the keys in a
    // recall does not matter, and an escaped surrogate pair becomes one character.
    const Case accepted[] = {
        {R"({"find": "radio 31"})", Kind::Find, "radio 31", -1, 0},
        {R"({"find": ""})", Kind::Find, "", -1, 0},
        {R"({"recall": {"at": 12, "freq": 9.41}})", Kind::Recall, "", 12, 9.41},
        {R"({"recall": {"freq": 40, "at": 0}})", Kind::Recall, "", 0, 40},
        {R"({"logNow": "  fair\nfading  "})", Kind::LogNow, "fair\nfading", -1, 0},
        {R"({"logNow": "\u00e9t\u00e9 \ud83d\udcfb"})", Kind::LogNow, "\u00e9t\u00e9 \U0001f4fb",
         -1, 0},
    };
    for (const Case& c : accepted) {
        QString error;
        const auto m = web::ReadPageMessage(c.message, &error);
        ASSERT_TRUE(m.has_value()) << c.message << ": " << error.toStdString();
        EXPECT_EQ(m->kind, c.kind) << c.message;
        // toStdString gives UTF-8, so the accented and emoji row compares encoded bytes.
        EXPECT_EQ(m->text.toStdString(), c.text) << c.message;
        EXPECT_EQ(m->position, c.position) << c.message;
        EXPECT_EQ(m->frequency, c.frequency) << c.message;
        // The two readers must stay apart: a list message that ParsePageMessage let through would
        // be taken for a change to the receiver.
        EXPECT_FALSE(web::ParsePageMessage(c.message, &error).has_value())
            << c.message << " changes no receiver setting by itself";
    }
    // Both texts are one character over their limit. They are named variables because the array
    // below stores their c_str pointers, which would dangle if they came from temporaries.
    const std::string tooLong =
        R"({"logNow": ")" + std::string(web::kMaxNotesChars + 1, 'x') + "\"}";
    const std::string longFind = R"({"find": ")" + std::string(web::kMaxFindChars + 1, 'x') + "\"}";
    // A recall needs exactly a place and a frequency, both numbers. The place must be whole, not
    // negative and small enough for an int, which 1e12 is not; an extra key such as mode refuses
    // the whole message.
    const char* refused[] = {
        R"({"find": 3})",
        R"({"find": "a\u0000b"})",  // a control character
        R"({"logNow": "bell\u0007"})",
        R"({"logNow": null})",
        R"({"recall": 3})",  // a place without its frequency
        R"({"recall": {"at": 3}})",
        R"({"recall": {"at": -1, "freq": 9.41}})",
        R"({"recall": {"at": 1.5, "freq": 9.41}})",
        R"({"recall": {"at": "1", "freq": 9.41}})",
        R"({"recall": {"at": 1, "freq": "9.41"}})",
        R"({"recall": {"at": 1e12, "freq": 9.41}})",
        R"({"recall": {"at": 1, "freq": 9.41, "mode": "AM"}})",
        tooLong.c_str(),
        longFind.c_str(),
    };
    for (const char* c : refused) {
        QString error;
        EXPECT_FALSE(web::ReadPageMessage(c, &error).has_value()) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
}

// Find matches as the desktop's memory list does; the list a page gets is bounded.
TEST(PageMessages, TheMemoriesMessageIsTheFindsMatchesBounded) {
    StationList stations;
    // Fifty more stations than a message may carry, with odd and even names alternating so that a
    // search for one of them matches exactly half.
    for (int i = 0; i < web::kMaxListLines + 50; ++i) {
        CStation s;
        s.m_Name = i % 2 ? "Radio Odd" : "Radio Even";
        s.m_Frequency = 5.9 + i * 0.005;
        stations.push_back(s);
    }
    const QJsonObject all = QJsonDocument::fromJson(web::MemoriesMessage(stations, "")).object();
    // The total counts the matches before the cut, so a page can tell that the list it received is
    // incomplete.
    EXPECT_EQ(all["total"].toInt(), web::kMaxListLines + 50);
    EXPECT_EQ(all["stations"].toArray().size(), web::kMaxListLines);
    // The search words are in the other order and another case than in "Radio Odd", and must match
    // all the same.
    const QJsonObject odd =
        QJsonDocument::fromJson(web::MemoriesMessage(stations, "ODD radio")).object();
    EXPECT_EQ(odd["total"].toInt(), (web::kMaxListLines + 50) / 2);
    // The first match is station 1 of the full list, not 0 of the matches. A recall message also
    // names its place "at", so an index into the filtered list would point to a different station.
    EXPECT_EQ(odd["stations"].toArray()[0].toObject()["at"].toInt(), 1) << "the list's place";
    EXPECT_EQ(odd["find"].toString(), "ODD radio") << "so the page knows what it answers";
}

TEST(PageMessages, TheMeterReadsInSUnitsAsOnTheDesktop) {
    // One S unit is 256 steps: 1792 / 256 = 7, and 2303 is one step short of S9 at 2304. Above S9
    // the same 256 steps are 6 dB, rounded to the nearest: 425 * 6 / 256 = 9.96 gives +10, while
    // 16 steps over make 0.4 dB and add nothing. Negative levels stay at S0.
    const std::pair<int, const char*> cases[] = {
        {-5, "S0"},
        {1, "S0"},
        {255, "S0"},
        {1792, "S7"},
        {2303, "S8"},
        {2304, "S9"},
        {2320, "S9"},
        {2304 + 256, "S9 +6 dB"},
        {2304 + 425, "S9 +10 dB"},
        {2304 + 2560, "S9 +60 dB"},
    };
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(web::SignalText(level).toStdString(), text) << level;
    }
    ReceiverState s;
    s.smeterval = 1792;
    const QJsonObject answering =
        QJsonDocument::fromJson(web::MeterMessage(s, LinkStatus::Answering)).object();
    EXPECT_EQ(answering["text"].toString(), "S7");
    EXPECT_EQ(answering["value"].toDouble(), 7.0);
    EXPECT_EQ(answering["link"].toString(), "");
    // The state still holds 1792 here. Without a reply that level is stale, so the message must
    // clear the text and the value instead of repeating the last reading.
    const QJsonObject silent =
        QJsonDocument::fromJson(web::MeterMessage(s, LinkStatus::NoReply)).object();
    EXPECT_EQ(silent["link"].toString(), "no reply");
    EXPECT_EQ(silent["text"].toString(), "");
    EXPECT_EQ(silent["value"].toDouble(), 0.0);
}

}  // namespace
