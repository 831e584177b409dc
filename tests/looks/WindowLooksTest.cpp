// Each window as a user sees it: the front panel, the memory window, the station sheet
// and every dialog, rendered offscreen and measured with the fonts' real metrics. A
// text whose ink leaves its control, or that runs into another text, fails the test,
// whatever font the machine substitutes. Run with QT_SCALE_FACTOR=2 it checks the
// high-density layout; with VARNEL_SCREENSHOTS=<folder> it also saves each window's
// picture (name.png, or name@2x.png at a device pixel ratio of 2).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <functional>
#include <memory>
#include <set>

#include "receiver/model/ReceiverState.h"
#include "services/memory/CMemoryDocument.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"
#include "ui/logbook/COnAirWnd.h"
#include "ui/memory/CEditStationDialog.h"
#include "ui/memory/CStationWnd.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/panel/CTuneSel.h"
#include "ui/panel/PanelControlIds.h"
#include "ui/sweep/CSweepPanel.h"
#include "ui/sweep/CSweepWnd.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CFilterDlg.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CMeter.h"
#include "ui/widgets/GlyphHeights.h"
#include "ui/widgets/TextLayoutCheck.h"
#include "ui/windows/CAboutDlg.h"
#include "ui/windows/CExitDlg.h"
#include "ui/windows/CHelpWindow.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CMonitorBar.h"
#include "ui/windows/CNetworkPortDialog.h"
#include "ui/windows/CTransOps.h"
#include "ui/windows/CWorldTime.h"

namespace {

// The application object is made by the test main.
QApplication& App() {
    // The static_cast checks nothing at run time, so the object the test main makes has to be a
    // QApplication, not a plain QCoreApplication, and has to exist before a test calls this.
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Answers at once without opening a window: file names come back empty, a question gets Cancel and
// messages are dropped. A document built on it therefore cannot stop the run waiting for a user.
class NoDialogs : public IMemoryDialogs {
  public:
    QString GetOpenFileName(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

// The frequency is in MHz. The filter is given as bare digits, "6000", and the notes are left as
// the constructor makes them.
CStation Station(const char* name, double mhz, const char* country,
                 const char* language = "English") {
    CStation s;
    s.m_Name = name;
    s.m_Frequency = mhz;
    s.m_Country = country;
    s.m_Language = language;
    s.m_Mode = "AM";
    s.m_Filter = "6000";
    return s;
}

// Shows the window, checks its texts and saves its picture when asked to.
void Look(QWidget& w, const char* name) {
    // The window has to be shown and the waiting events run before the texts are measured, because
    // layout and resizing happen in response to the show.
    w.show();
    QApplication::processEvents();
    // Problems are collected for the whole window and reported with EXPECT, so one failure names
    // them together and the picture below is still saved, which is when it is most useful.
    const auto problems = wtest::CheckTexts(&w);
    EXPECT_TRUE(problems.empty()) << name << ":\n" << wtest::Joined(problems).toStdString();
    const QString folder = qEnvironmentVariable("VARNEL_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        const QImage picture = w.grab().toImage();
        const QString suffix = w.devicePixelRatioF() > 1.5 ? QStringLiteral("@2x") : QString();
        picture.save(QDir(folder).filePath(QString::fromLatin1(name) + suffix + ".png"));
    }
}

class WindowLooks : public ::testing::Test {
  protected:
    void SetUp() override { App(); }
};

TEST_F(WindowLooks, FrontPanel) {
    ReceiverState state;
    // An empty band table is enough here; the readability test below uses the built-in one. Locals
    // are destroyed in reverse order, so the state and the table outlive the panels made after
    // them.
    HamBandTable bands{};
    CSwlPanel panel(state, bands, CSwlPanel::Options{}, nullptr);
    // As the program starts it: the settings' defaults and the offset tapes.
    panel.ApplySettings(OperatingSettings{});
    panel.ToOstrel(false);
    // Buttons are numbered from 1: button 1 is given 11 and button 12 is given 22.
    for (int i = 1; i <= 12; ++i)
        panel.Modes().ProgramFilterButton(i, i + 10);
    panel.ShowFrequency(15.0);
    panel.ShowSignal(2304, 3000);
    panel.SetStationName(QStringLiteral("Radio Australia"));
    Look(panel, "front-panel");
    // Enlarged by the settings' "SCALEX" and "SCALEY".
    for (float scale : {1.5f, 2.0f}) {
        // The scale goes in through the constructor's options, so each size needs a panel of its
        // own. Both values are exact as floats, which lets the picture's name be picked by
        // comparing with 2.
        CSwlPanel::Options o;
        o.scx = o.scy = scale;
        CSwlPanel big(state, bands, o, nullptr);
        big.ApplySettings(OperatingSettings{});
        big.ToOstrel(false);
        // Unlike 15.0, this value has no zero in any place down to the last hertz, so the enlarged
        // display is measured with a different set of digits.
        big.ShowFrequency(29.999999);
        big.ShowSignal(2304, 3000);
        Look(big, scale < 2 ? "front-panel-scale1.5" : "front-panel-scale2");
    }
}

TEST_F(WindowLooks, MemoryWindowAndStationSheet) {
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    // The rows follow neither frequency, name nor country. Their lengths differ widely too, from
    // the 3 characters of "WWV" to the 25 of "Radio New Zealand Pacific", so the columns are
    // measured with both short and long texts.
    doc.ReplaceStations({Station("BBC World Service", 5.975, "UK"),
                         Station("Deutsche Welle", 9.41, "Germany", "German"),
                         Station("WWV", 15.0, "USA"),
                         Station("Radio New Zealand Pacific", 11.725, "New Zealand"),
                         Station("Voice of Mongolia", 12.085, "Mongolia", "Mongolian"),
                         Station("Radio Habana Cuba", 6.0, "Cuba", "Spanish")});
    for (int order : {0, 1, 2}) {
        // Each window is destroyed at the end of its pass, while the document they share lives on
        // to the end of the test.
        CStationWnd w(doc, order, 0);
        Look(w, order == 0   ? "memory-window"
                : order == 1 ? "memory-window-by-station"
                             : "memory-window-by-country");
    }
    // The members have to be filled before Look, which shows the sheet and measures it straight
    // away; a value set afterwards would not be among the texts checked.
    CEditStationDialog sheet;
    sheet.m_Name = QStringLiteral("Deutsche Welle");
    sheet.m_Frequency = 9.41;
    sheet.m_Country = QStringLiteral("Germany");
    sheet.m_Language = QStringLiteral("German");
    sheet.m_Mode = QStringLiteral("AM");
    sheet.m_Filter = QStringLiteral("6000");
    sheet.m_Notes = QStringLiteral("Evening news in English at 20:00 UTC");
    Look(sheet, "station-sheet");
}

TEST_F(WindowLooks, Dialogs) {
    // Holds a factory instead of a finished window, so a dialog is built only when its turn comes
    // and is gone before the next one is made.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {"filter-dialog",
         [] {
             auto d = std::make_unique<CFilterDlg>();
             d->SetFilterNames(
                 {QStringLiteral("6000"), QStringLiteral("2400"), QStringLiteral("500")});
             d->m_Prompt = QStringLiteral("Choose the filter for button 3");
             // Called by hand, after the names and the prompt are set, so that both are in place
             // when it runs and before Look shows the dialog.
             d->OnInitDialog();
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"tuning-step-dialog", [] { return std::unique_ptr<QWidget>(new CTuneSel); }},
        {"about", [] { return std::unique_ptr<QWidget>(new CAboutDlg); }},
        {"exit-password", [] { return std::unique_ptr<QWidget>(new CExitDlg); }},
        {"world-time", [] { return std::unique_ptr<QWidget>(new CWorldTime); }},
        {"settings", [] { return std::unique_ptr<QWidget>(new CTransOps); }},
        {"call-lookup", [] { return std::unique_ptr<QWidget>(new CLookupCallWnd); }},
        {"traffic-monitor", [] { return std::unique_ptr<QWidget>(new CMonitorBar); }},
    };
    for (const Case& c : cases) {
        auto w = c.make();
        Look(*w, c.name);
    }
    // The data is a local beside the panel and is declared first, so it outlives it. The callback
    // supplies a fixed 9.5.
    sweep::SweepData data;
    CSweepPanel sweepPanel(data, [] { return 9.5; });
    Look(sweepPanel, "sweep-panel");
}

// The stations on the air after a survey, at the window's first size, and the help's
// contents page.
TEST_F(WindowLooks, OnTheAirAndHelp) {
    const QDateTime utc(QDate(2026, 12, 26), QTime(19, 30, 5), Qt::UTC);
    const auto provider = [](const QDateTime&) {
        struct Row {
            const char *name, *language, *country, *target;
            double mhz;
            int left;
        } rows[] = {{"BBC World Service", "English", "UK", "Eu", 5.975, 30},
                    {"Deutsche Welle", "German", "Germany", "Af", 9.41, 90},
                    {"Radio New Zealand Pacific", "English", "New Zealand", "Pac", 11.725, 150},
                    {"Voice of Mongolia", "Mongolian", "Mongolia", "As", 12.085, 25},
                    {"Radio Habana Cuba", "Spanish", "Cuba", "NAm", 6.0, 60}};
        std::vector<logbook::OnAirStation> list;
        int position = 0;
        for (const Row& r : rows) {
            logbook::OnAirStation s;
            s.position = position++;
            s.name = QString::fromLatin1(r.name);
            s.language = QString::fromLatin1(r.language);
            s.country = QString::fromLatin1(r.country);
            s.target = QString::fromLatin1(r.target);
            s.frequencyMHz = r.mhz;
            s.minutesLeft = r.left;
            s.mode = QStringLiteral("AM");
            s.filter = QStringLiteral("6000");
            list.push_back(s);
        }
        return list;
    };
    logbook::COnAirWnd onAir(provider);
    onAir.SetClock([utc] { return utc; });
    onAir.resize(620, 380);
    const int levels[] = {2900, 1800, 700, 2304, 1200};
    for (int i = 0; i < 5; ++i)
        onAir.SetLevel(i, levels[i]);
    onAir.SortByLevel();
    Look(onAir, "on-the-air");
    CHelpWindow help;
    help.ShowContents();
    Look(help, "help");
}

// Measured in rendered pictures of their own glyphs: every digit and capital on the
// panel, in the sweep panel and in the dialogs is at least 7 pixels tall, and captions
// that stand side by side (the step buttons, the mode buttons, the meter's scale, the
// sweep panel's labels) share one size.
TEST_F(WindowLooks, DigitsAndCapitalsAreReadableAndSiblingCaptionsShareASize) {
    ReceiverState state;
    HamBandTable bands = BuiltInHamBands();
    CSwlPanel panel(state, bands, CSwlPanel::Options{}, nullptr);
    panel.ApplySettings(OperatingSettings{});  // captions the step buttons
    for (int i = 1; i <= 12; ++i)
        panel.Modes().ProgramFilterButton(i, i + 10);
    panel.ShowFrequency(15.0);
    panel.ShowSignal(2304, 3000);
    sweep::SweepData data;
    CSweepPanel sweepPanel(data, [] { return 9.5; });
    CTuneSel steps;
    CAboutDlg about;
    CWorldTime worldTime;
    CTransOps settings;
    CLookupCallWnd lookup;
    CMonitorBar monitor;
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    doc.ReplaceStations({Station("BBC World Service", 5.975, "UK")});
    CStationWnd memory(doc, 1, 0);
    CEditStationDialog sheet;
    CExitDlg exitDlg;
    CFilterDlg filters;
    filters.SetFilterNames({QStringLiteral("6000"), QStringLiteral("2400")});
    filters.m_Prompt = QStringLiteral("Choose the filter for button 3");
    filters.OnInitDialog();
    for (QWidget* w :
         std::initializer_list<QWidget*>{&panel, &sweepPanel, &steps, &about, &worldTime, &settings,
                                         &lookup, &monitor, &memory, &sheet, &exitDlg, &filters}) {
        w->show();
        QApplication::processEvents();
        for (const wtest::ShownText& t : wtest::ShownTexts(*w)) {
            const int h = wtest::CapitalHeight(t.text, t.font);
            if (h > 0) {
                EXPECT_GE(h, 7) << w->metaObject()->className() << ": \"" << t.text.toStdString()
                                << "\" in " << t.font.family().toStdString() << " "
                                << t.font.pixelSize() << " px";
            }
        }
    }

    // Sizes of sibling captions, by group.
    const auto sizes = [](const std::vector<std::pair<QString, QFont>>& texts) {
        std::set<int> out;
        for (const auto& t : texts)
            out.insert(QFontInfo(t.second).pixelSize());
        return out;
    };
    std::vector<std::pair<QString, QFont>> stepCaptions, modeCaptions, meterScale, sweepLabels;
    for (int n = 1; n <= 6; ++n) {
        const auto boxes = panel.Button(StepButtonId(n))->TextBoxes();
        ASSERT_FALSE(boxes.front().text.trimmed().isEmpty()) << n;
        stepCaptions.push_back({boxes.front().text, boxes.front().font});
    }
    for (ControlId id : {ControlId::ModeAM, ControlId::ModeLSB, ControlId::ModeUSB,
                         ControlId::ModeCW, ControlId::ModeRTTY, ControlId::ModeSAM})
        modeCaptions.push_back({panel.Button(id)->text(), panel.Button(id)->TextBoxes()[0].font});
    for (const wtest::ShownText& t : wtest::ShownTexts(panel))
        if (qobject_cast<const CMeter*>(t.owner) && t.text != QStringLiteral("S UNITS"))
            meterScale.push_back({t.text, t.font});
    for (const QLabel* l : sweepPanel.findChildren<QLabel*>())
        if (l->isVisible())
            sweepLabels.push_back({l->text(), l->font()});
    EXPECT_EQ(meterScale.size(), 9u);
    for (const auto& group : {stepCaptions, modeCaptions, meterScale, sweepLabels})
        EXPECT_EQ(sizes(group).size(), 1u)
            << group.front().first.toStdString() << " and " << group.size() - 1 << " siblings";
}

// The height of a button caption's ink as the picture shows it, in device pixels: the
// rows inside the button's face (clear of its border and bevel) holding the caption's
// colour.
int CaptionInkRows(CBiStateButton& b) {
    const QImage img = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = b.devicePixelRatioF();
    const int margin = qRound(3 * ratio);
    int top = -1, bottom = -1;
    for (int y = margin; y < img.height() - margin; ++y)
        for (int x = margin; x < img.width() - margin; ++x) {
            const QColor c = img.pixelColor(x, y);
            // Black or the lit blue caption, with its anti-aliased edge.
            if (c.red() < 96 && c.green() < 96) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// Buttons that stand together show their captions in one size and one face: measured
// in the rendered picture (the caption's ink height, captions of digits and capitals
// only, so that the letters themselves do not differ) and in the face the button uses.
TEST_F(WindowLooks, SiblingCaptionsShareOneSizeAndOneFaceInThePicture) {
    ReceiverState state;
    HamBandTable bands = BuiltInHamBands();
    CSwlPanel panel(state, bands, CSwlPanel::Options{}, nullptr);
    panel.ApplySettings(OperatingSettings{});
    panel.show();
    QApplication::processEvents();
    using Id = ControlId;
    std::vector<std::vector<ControlId>> groups = {
        {Id::ModeAM, Id::ModeLSB, Id::ModeUSB, Id::ModeCW, Id::ModeRTTY, Id::ModeSAM, Id::Pbt,
         Id::Rit, Id::SwapVfos, Id::VfoAEqualsB, Id::Mute},
        {Id::AgcFast, Id::AgcMed, Id::AgcSlow},
        {Id::MemoryStore, Id::MemoryRecall, Id::StoreScratchPad, Id::KnobLock,
         Id::RecallScratchPad},
        {StepButtonId(1), StepButtonId(2), StepButtonId(3), StepButtonId(4), StepButtonId(5),
         StepButtonId(6)},
        {},
        {},
    };
    for (int n = 1; n <= 12; ++n)
        groups[4].push_back(FilterButtonId(n));
    for (int id = int(Id::Band160Cw); id <= int(Id::Band6Ssb); ++id)
        groups[5].push_back(ControlId(id));
    for (int id = int(Id::Band160Ssb); id <= int(Id::BandGeneral); ++id)
        if (panel.Button(ControlId(id)))
            groups[5].push_back(ControlId(id));
    for (const auto& ids : groups) {
        std::set<QString> faces;
        std::set<int> heights;
        QString first;
        for (ControlId id : ids) {
            CBiStateButton* b = panel.Button(id);
            ASSERT_NE(b, nullptr) << int(id);
            const widgets::TextBox caption = b->TextBoxes().front();
            faces.insert(caption.font.family() + QString::number(caption.font.pixelSize()));
            first = first.isEmpty() ? caption.text : first;
            // Digits and capitals alone (no "k", "z" or "Hz" beside them).
            bool tall = !caption.text.trimmed().isEmpty();
            for (QChar c : caption.text)
                tall = tall && (c.isDigit() || c.isUpper() || c == QLatin1Char(' ') ||
                                c == QLatin1Char('/') || c == QLatin1Char('='));
            if (tall)
                heights.insert(CaptionInkRows(*b));
        }
        EXPECT_EQ(faces.size(), 1u) << "the group of \"" << first.toStdString() << "\"";
        // One size: the same rows, give or take the one device pixel a caption centred
        // on a half logical pixel may gain at ratio 2.
        const int spread = heights.empty() ? 0 : *heights.rbegin() - *heights.begin();
        EXPECT_LE(spread, qRound(panel.devicePixelRatioF()) - 1)
            << "the group of \"" << first.toStdString()
            << "\": " << (heights.empty() ? 0 : *heights.begin()) << " to "
            << (heights.empty() ? 0 : *heights.rbegin()) << " rows";
    }
    // The traffic monitor's readings: their buttons in one font, their captions in one.
    CMonitorBar monitor;
    monitor.show();
    std::set<QString> buttonFonts, labelFonts;
    for (const char* text : {"Ref-Pwr", "Fwd-Pwr", "E-Port", "Signal", "S-Units"})
        for (const QPushButton* b : monitor.findChildren<QPushButton*>())
            if (b->text() == QLatin1String(text))
                buttonFonts.insert(b->font().toString());
    for (const char* text :
         {"Reflected Power", "Forward Power", "Expansion Port", "Rx in Levels", "Rx in S Units"})
        for (const QLabel* l : monitor.findChildren<QLabel*>())
            if (l->text() == QLatin1String(text))
                labelFonts.insert(l->font().toString());
    EXPECT_EQ(buttonFonts.size(), 1u);
    EXPECT_EQ(labelFonts.size(), 1u);
    // The sweep panel's lists.
    sweep::SweepData data;
    CSweepPanel sweepPanel(data, [] { return 9.5; });
    sweepPanel.show();
    QApplication::processEvents();
    std::set<QString> listFonts;
    for (const QComboBox* list : sweepPanel.findChildren<QComboBox*>())
        listFonts.insert(list->font().toString());
    EXPECT_EQ(listFonts.size(), 1u);
}

// OK and Cancel stand in one order in every dialog, the platform's.
TEST_F(WindowLooks, DialogButtonsStandInThePlatformsOrder) {
    CExitDlg exitDlg;
    CEditStationDialog sheet;
    CNetworkPortDialog network(QStringLiteral("tcp://radio.local:4000"));
    const int layout = exitDlg.style()->styleHint(QStyle::SH_DialogButtonLayout);
    const bool okFirst =
        layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout;
    for (QWidget* dialog : std::initializer_list<QWidget*>{&exitDlg, &sheet, &network}) {
        dialog->show();
        QApplication::processEvents();
        const QPushButton* ok = nullptr;
        const QPushButton* cancel = nullptr;
        for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
            const QString text = b->text().remove(QLatin1Char('&'));
            if (text == QLatin1String("OK"))
                ok = b;
            else if (text == QLatin1String("Cancel"))
                cancel = b;
        }
        ASSERT_TRUE(ok && cancel) << dialog->metaObject()->className();
        const int okX = ok->mapTo(dialog, QPoint(0, 0)).x();
        const int cancelX = cancel->mapTo(dialog, QPoint(0, 0)).x();
        EXPECT_EQ(okX < cancelX, okFirst) << dialog->metaObject()->className();
        dialog->hide();
    }
}

}  // namespace
