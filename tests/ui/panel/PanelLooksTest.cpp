// The front panel as a new user first sees it: every caption, readout and scale label
// whole inside its control and none running into another, at the design size and at
// the scale factors the settings allow.
#include <gtest/gtest.h>

#include <memory>

#include "receiver/model/ReceiverState.h"
#include "services/settings/HamBands.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/TextLayoutCheck.h"

namespace {

class PanelLooks : public ::testing::Test {
  protected:
    std::unique_ptr<CSwlPanel> Make(float scx, float scy) {
        CSwlPanel::Options o;
        o.scx = scx;
        o.scy = scy;
        auto panel = std::make_unique<CSwlPanel>(state, bands, o, nullptr);
        for (int i = 1; i <= 12; ++i)
            panel->Modes().ProgramFilterButton(i, i + 10);
        panel->ShowFrequency(15.0);
        panel->ShowSignal(2304, 3000);
        return panel;
    }
    ReceiverState state;
    HamBandTable bands{};
};

TEST_F(PanelLooks, EveryTextIsWholeAndNoneOverlapsAtEachScale) {
    const float scales[][2] = {{1.0f, 1.0f}, {1.5f, 1.5f}, {2.0f, 2.0f}, {1.5f, 1.0f}};
    for (const auto& s : scales) {
        auto panel = Make(s[0], s[1]);
        panel->show();
        // The widest readings: a frequency of 10 MHz and more on both VFOs.
        for (double f : {15.0, 29.999999}) {
            if (auto* a = dynamic_cast<CFreqDisplay*>(panel->Child(ControlId::VfoADisplay)))
                a->SetFrequency(f);
            if (auto* b = dynamic_cast<CFreqDisplay*>(panel->Child(ControlId::VfoBDisplay)))
                b->SetFrequency(f);
            const auto problems = wtest::CheckTexts(panel.get());
            EXPECT_TRUE(problems.empty())
                << "scale " << s[0] << " x " << s[1] << ", " << f << " MHz:\n"
                << wtest::Joined(problems).toStdString();
        }
    }
}

}  // namespace
