/*
 * A test hands this panel to the receiver side and then reads plain public fields instead of a
 * screen. Values arrive one at a time through the overrides, or bundled through Draw, which passes
 * the changed parts on to those same setters. Some overrides store the value, some append a text
 * to the call list and some do both, so the list gives the order of the logging ones only.
 */
#pragma once
// A front panel for tests: it records what the receiver shows on it.
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "receiver/model/IFrontPanel.h"

class FakeFrontPanel : public IFrontPanel {
  public:
    // Tests also write here, as SyncPanel does, to set what the panel's controls hold.
    PanelValues values;
    // Nothing in the class clears this list, so a test interested in later calls only has to clear
    // it first.
    std::vector<std::string> calls;  // "SetModeLSB", "MoveEncoder 3", ...
    int32_t signal = 0, peak = 0;
    LinkStatus linkStatus = LinkStatus::Answering;
    bool disconnected = false;  // the status says the line is lost
    QString local, utc, station;
    // These start at -1, so a test can tell a control that was not set from one set to 0.
    int volume = -1, line = -1, mute = -1;
    double shownStep = 0.0;
    bool manualMode = false;
    QChar entry;
    // Owned by the main window's sub-window once it is placed there.
    QPointer<QWidget> widget = new QWidget;

    // The QPointer turns null when the sub-window deletes the widget first, so the delete then
    // does nothing; a widget that was not placed is freed here.
    ~FakeFrontPanel() override { delete widget.data(); }
    QWidget* Widget() override { return widget; }
    void EnableNotifications() override { calls.push_back("EnableNotifications"); }
    // What a panel draws from the receiver, as the front panel does.
    void Draw(const ReceiverState& now, receiver::ChangeSet changes) override {
        using Part = receiver::ChangeSet;
        // Parts are tested independently, and one that is not in the change set keeps its old
        // value even if the state differs.
        if (changes.Has(Part::Volume))
            SetVolume(now.Volume);
        if (changes.Has(Part::Mute))
            SetMute(now.MuteStatus);
        if (changes.Has(Part::LineLevel))
            SetLineLevel(now.g_line);
        if (changes.Has(Part::ManualMode))
            ShowManualMode(now.g_manual_mode != 0);
        // Of the parts drawn here, only the step leaves an entry in the call list.
        if (changes.Has(Part::Step))
            ShowStep(now.TuneStep);
    }
    void ShowFrequency(double freq) override {
        values.m_VfoAFreq = freq;
        calls.push_back("ShowFrequency");
    }
    void ShowMode(char mode) override {
        values.m_VfoAMode = mode;
        calls.push_back(std::string("ShowMode ") + mode);
    }
    void ShowFilter(int filter) override { values.m_Filter = filter; }
    void ShowVfoBFrequency(double freq) override { values.m_VfoBFreq = freq; }
    void ShowVfoBMode(char mode) override { values.m_VfoBMode = mode; }
    // The position is kept in the log only: (2, 5) sets the filter to 5 and logs "ShowFilterButton
    // 2 5".
    void ShowFilterButton(int position, int n) override {
        values.m_Filter = n;
        calls.push_back("ShowFilterButton " + std::to_string(position) + " " + std::to_string(n));
    }
    void ShowManualMode(bool on) override { manualMode = on; }
    void ShowStep(double step) override {
        shownStep = step;
        values.m_Step = step;
        calls.push_back("ShowStep");
    }
    void SetVolume(int v) override {
        volume = v;
        values.m_Volume = v;
    }
    void SetLineLevel(int level) override { line = level; }
    void SetMute(int on) override { mute = on; }
    void ShowSignal(int32_t s, int32_t p) override {
        signal = s;
        peak = p;
    }
    void ShowLinkStatus(LinkStatus s) override {
        linkStatus = s;
        // Any later status other than Disconnected sets this back to false.
        disconnected = s == LinkStatus::Disconnected;
    }
    void SetClocks(const QString& l, const QString& u) override {
        local = l;
        utc = u;
    }
    void ClearBandButtons() override { calls.push_back("ClearBandButtons"); }
    void SetStationName(const QString& name) override { station = name; }
    void CheckFilterHighlite(int n) override {
        calls.push_back("CheckFilterHighlite " + std::to_string(n));
    }
    void MoveEncoder(int direction) override {
        calls.push_back("MoveEncoder " + std::to_string(direction));
    }
    void StartFrequencyEntry(QChar ch) override { entry = ch; }
    void PostSplitToggle() override { calls.push_back("PostSplitToggle"); }
    void ApplySettings(const OperatingSettings&) override { calls.push_back("ApplySettings"); }
    // The caller's settings stay as they were, and the call leaves no trace.
    void CaptureSettings(OperatingSettings&) const override {}
    void ToOstrel(bool) override { calls.push_back("ToOstrel"); }
    void SetSwitchButtons(bool, bool, bool) override { calls.push_back("SetSwitchButtons"); }
};
