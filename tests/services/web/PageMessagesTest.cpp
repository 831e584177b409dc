// What the page may ask for: one change a message, every value within what the
// receiver takes; and how the program speaks the meter.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "services/web/PageMessages.h"

namespace {

using receiver::Request;

struct Accepted {
    const char* message;
    bool (*check)(const Request&);
};

TEST(PageMessages, EachChangeBecomesAWebRequest) {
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
        ASSERT_TRUE(r.has_value()) << c.message << ": " << error.toStdString();
        EXPECT_EQ(r->origin, receiver::Origin::Web) << c.message;
        EXPECT_TRUE(c.check(*r)) << c.message;
    }
}

TEST(PageMessages, AnythingElseIsRefusedWithAReason) {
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
        QString error;
        EXPECT_FALSE(web::ParsePageMessage(c, &error).has_value()) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
    QString error;
    const QByteArray padded = "{\"freq\": 9.41" + QByteArray(web::kMaxPageMessageBytes, ' ') + "}";
    EXPECT_FALSE(web::ParsePageMessage(padded, &error).has_value());
}

TEST(PageMessages, TheMeterReadsInSUnitsAsOnTheDesktop) {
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
    const QJsonObject silent =
        QJsonDocument::fromJson(web::MeterMessage(s, LinkStatus::NoReply)).object();
    EXPECT_EQ(silent["link"].toString(), "no reply");
    EXPECT_EQ(silent["text"].toString(), "");
    EXPECT_EQ(silent["value"].toDouble(), 0.0);
}

}  // namespace
