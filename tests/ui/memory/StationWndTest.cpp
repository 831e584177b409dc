/*
 * Runs the radio memory panel on a real station document and checks what it lists, recalls and
 * changes. The panel builds its lines from the document, ordered by frequency, name or country and
 * narrowed by the search, and builds them again when the list, the order or the search changes.
 * Each line carries its station's index in the document, because line numbers and document
 * positions differ. Choosing a line sets the current station, which Tune, Edit and Delete then
 * work on; a recall leaves the panel as the memorySelect signal. The line drawing and the progress
 * dialog for long work are tested here too.
 */
#include "ui/memory/CStationWnd.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <map>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "services/memory/CMemoryDocument.h"
#include "services/memory/MemoryTestUtil.h"
#include "ui/memory/QtMemoryDialogs.h"
#include "ui/memory/StationListDelegate.h"

namespace {

// Gives empty file names and Cancel at once, so no test stops at a modal window.
class NoDialogs : public IMemoryDialogs {
  public:
    QString GetOpenFileName(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

class StationWndTest : public ::testing::Test {
  protected:
    // The panels follow this document, so it has to outlive them; as a member of the fixture it is
    // destroyed after the locals of a test.
    CMemoryDocument doc{std::make_unique<NoDialogs>()};

    // The document order WWV, bbc, Abc (0, 1, 2) differs from each of the three sort orders, so a
    // line number used as a document index would show up. The small "bbc" between "Abc" and "WWV"
    // also proves that names sort without regard to letter case.
    void Fill() {
        CStation wwv = MakeStation("WWV", 10.0, "USA", "AM", "6.0 kHz");
        // The station sheet has no field for this value; AddEditDelete checks that an edit keeps
        // it.
        wwv.m_Reserved = 77;
        doc.ReplaceStations({wwv, MakeStation("bbc", 5.975, "UK", "USB", "2.4 kHz"),
                             MakeStation("Abc", 15.0, "Zambia", "CW", "")});
    }
    static QStringList Lines(const CStationWnd& w) {
        QStringList out;
        for (int i = 0; i < w.ListBox()->count(); ++i)
            out << w.ListBox()->item(i)->text();
        return out;
    }
    // Gives null for an id that is not a push button. The callers use the result unchecked, so
    // pass button ids only.
    QPushButton* Button(const CStationWnd& w, int id) {
        return qobject_cast<QPushButton*>(w.Control(id));
    }
};

TEST_F(StationWndTest, CreationTakesTheSavedSettings) {
    struct Case {
        int sort;
        int effective;
        int markedId;
    };
    // The orders are 0 for frequency, 1 for name and 2 for country. A saved 9 is none of them and
    // becomes 0.
    for (const Case& c :
         {Case{1, 1, CStationWnd::IDC_STATIONSORT}, Case{2, 2, CStationWnd::IDC_COUNTRYSORT},
          Case{0, 0, CStationWnd::IDC_FREQUENCYSORT}, Case{9, 0, CStationWnd::IDC_FREQUENCYSORT}}) {
        CStationWnd w(doc, c.sort, 1);
        EXPECT_EQ(w.StationSort(), c.effective);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(w.Control(c.markedId))->isChecked());
        EXPECT_EQ(w.AutoTune(), 1);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w.Control(CStationWnd::IDC_AUTOTUNE))->isChecked());
        EXPECT_EQ(w.windowTitle(), "Radio Memory");
        // The document is empty here, so there is no station to delete, edit or tune; adding one
        // is still possible.
        for (int id : {CStationWnd::IDC_DELETE, CStationWnd::IDC_EDIT, CStationWnd::IDC_TUNE})
            EXPECT_FALSE(Button(w, id)->isEnabled());
        EXPECT_TRUE(Button(w, CStationWnd::IDC_ADD)->isEnabled());
    }
    doc.strFileName = "/home/op/bc.rmf";
    CStationWnd named(doc, 1, 0);
    EXPECT_EQ(named.windowTitle(), "Radio Memory /home/op/bc.rmf");
    // The caption follows the list's file.
    doc.strFileName = "other.rmf";
    // The name is assigned first, so the notice that the list has changed finds it in place when
    // the caption is made anew.
    doc.ReplaceStations({});
    EXPECT_EQ(named.windowTitle(), "Radio Memory other.rmf");
    doc.CloseFile();
    EXPECT_EQ(named.windowTitle(), "Radio Memory");
}

TEST_F(StationWndTest, RebuildSortsAndMakesTheFirstLineCurrent) {
    Fill();
    CStationWnd w(doc, 1, 0);
    EXPECT_EQ(Lines(w),
              (QStringList{"Abc\t15.000000\tZambia", "bbc\t5.975000\tUK", "WWV\t10.000000\tUSA"}));
    EXPECT_EQ(w.ListBox()->currentRow(), 0);
    EXPECT_EQ(w.CurrentStationData().m_CurName, "Abc");
    // The first stop depends on the order: 80 for a leading name, 40 for the shorter frequency.
    EXPECT_EQ(w.ListDelegate()->TabStops(), (std::array<int, 3>{80, 120, 160}));

    QSignalSpy select(&w, &CStationWnd::memorySelect);
    QTest::mouseClick(w.Control(CStationWnd::IDC_FREQUENCYSORT), Qt::LeftButton);
    EXPECT_EQ(w.StationSort(), 0);
    // The leading zero belongs to the frequency order, which compares the lines as text:
    // "05.975000" comes before "10.000000", while "5.975000" would come after it.
    EXPECT_EQ(Lines(w).first(), "05.975000\tbbc\tUK");
    EXPECT_EQ(w.ListDelegate()->TabStops(), (std::array<int, 3>{40, 120, 160}));
    // The highlighted first line is the one "Tune" recalls.
    EXPECT_EQ(w.CurrentStationData().m_CurName, "bbc");
    EXPECT_EQ(w.CurrentStationData().m_CurMode, "USB");
    EXPECT_EQ(w.CurrentStationData().m_CurFilter, "2.4 kHz");
    EXPECT_EQ(w.CurrentStationData().m_CurFrequency, 5.975);
    EXPECT_EQ(select.count(), 0);  // rebuilding recalls nothing
    // The button recalls the current station although auto tune is off and no line was clicked.
    QTest::mouseClick(w.Control(CStationWnd::IDC_TUNE), Qt::LeftButton);
    EXPECT_EQ(select.count(), 1);

    QTest::mouseClick(w.Control(CStationWnd::IDC_COUNTRYSORT), Qt::LeftButton);
    EXPECT_EQ(w.StationSort(), 2);
    EXPECT_EQ(Lines(w).first(), "UK\tbbc\t5.975000");
    // The three order buttons exclude each other.
    EXPECT_FALSE(
        qobject_cast<QRadioButton*>(w.Control(CStationWnd::IDC_FREQUENCYSORT))->isChecked());
}

TEST_F(StationWndTest, ChoosingALineAndAutoTune) {
    Fill();
    CStationWnd w(doc, 1, 0);
    QSignalSpy select(&w, &CStationWnd::memorySelect);
    // With auto tune off, a new line changes the current station and sends no recall.
    w.ListBox()->setCurrentRow(2);
    EXPECT_EQ(w.CurrentStationData().m_CurName, "WWV");
    EXPECT_EQ(select.count(), 0);

    QTest::mouseClick(w.Control(CStationWnd::IDC_AUTOTUNE), Qt::LeftButton);
    EXPECT_EQ(w.AutoTune(), 1);
    // With auto tune on, the same step recalls the station as well, once for each change of line.
    w.ListBox()->setCurrentRow(1);
    EXPECT_EQ(w.CurrentStationData().m_CurName, "bbc");
    EXPECT_EQ(select.count(), 1);

    // Called directly, without a click that could change the line, so exactly one more recall is
    // counted.
    w.OnDblclkStationlist();
    EXPECT_EQ(select.count(), 2);
    QTest::mouseClick(w.Control(CStationWnd::IDC_AUTOTUNE), Qt::LeftButton);
    EXPECT_EQ(w.AutoTune(), 0);
}

TEST_F(StationWndTest, AddEditDelete) {
    Fill();
    doc.SetDataModified(false);
    CStationWnd w(doc, 1, 0);
    std::vector<StationSheetData> shown;
    bool answerOk = false;
    StationSheetData typed;
    // Stands in for the modal sheet. It keeps a copy of what the sheet was given before
    // overwriting it, so that the prefilled values can be checked afterwards; returning false is a
    // Cancel.
    w.SetSheetRunner([&](StationSheetData& d) {
        shown.push_back(d);
        if (answerOk)
            d = typed;
        return answerOk;
    });

    // Add, cancelled: nothing.
    QTest::mouseClick(w.Control(CStationWnd::IDC_ADD), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].name.isEmpty());
    EXPECT_EQ(shown[0].frequency, 0.0);
    EXPECT_EQ(doc.Count(), 3);
    EXPECT_EQ(doc.DataModified(), 0);

    // Add with OK: at the tail of the list, the list rebuilt and modified.
    answerOk = true;
    // The values follow the member order of StationSheetData: notes, country, frequency, language,
    // mode, name, filter.
    typed = {"notes", "Canada", 7.85, "French", "USB", "CHU", "3.0 kHz"};
    w.AddStation();
    ASSERT_EQ(doc.Count(), 4);
    const CStation& chu = doc.Stations()[3];
    EXPECT_EQ(chu.m_Name, "CHU");
    EXPECT_EQ(chu.m_Frequency, 7.85);
    EXPECT_EQ(chu.m_Language, "French");
    EXPECT_EQ(chu.m_Filter, "3.0 kHz");
    EXPECT_EQ(doc.DataModified(), 1);
    EXPECT_EQ(Lines(w).size(), 4);
    // The new station does not become current: the rebuild goes back to the first line. CHU is
    // last in the document (index 3) but third in the list.
    EXPECT_EQ(w.CurrentStationData().m_CurName, "Abc");

    // Edit of a station without a filter, cancelled: it now holds "6000", unmarked.
    doc.SetDataModified(false);
    answerOk = false;
    w.ListBox()->setCurrentRow(0);  // Abc
    w.EditStationData();
    EXPECT_TRUE(shown.back().filter.isEmpty());  // the sheet's own copy stays empty
    EXPECT_EQ(shown.back().mode, "CW");
    EXPECT_EQ(doc.Stations()[2].m_Filter, "6000");
    EXPECT_EQ(doc.DataModified(), 0);

    // Edit with OK copies the fields back and keeps what the sheet does not show.
    answerOk = true;
    typed = {"n", "US", 10.0, "English", "AM", "WWV Fort Collins", "6.0 kHz"};
    w.ListBox()->setCurrentRow(3);  // WWV
    // The three sheets so far are the two adds and the cancelled edit; choosing a line opens none.
    EXPECT_EQ(shown.size(), 3u);
    w.EditStationData();
    EXPECT_EQ(doc.Stations()[0].m_Name, "WWV Fort Collins");
    EXPECT_EQ(doc.Stations()[0].m_Country, "US");
    EXPECT_EQ(doc.Stations()[0].m_Reserved, 77);
    EXPECT_EQ(doc.DataModified(), 1);
    // The renamed station may sort elsewhere, so the list was rebuilt and starts at its first line
    // again.
    EXPECT_EQ(w.ListBox()->currentRow(), 0);

    // Delete the chosen line's station; no question.
    doc.SetDataModified(false);
    w.ListBox()->setCurrentRow(1);  // bbc
    ASSERT_EQ(w.CurrentStationData().m_CurName, "bbc");
    QTest::mouseClick(w.Control(CStationWnd::IDC_DELETE), Qt::LeftButton);
    EXPECT_EQ(doc.Count(), 3);
    EXPECT_EQ(Lines(w), (QStringList{"Abc\t15.000000\tZambia", "CHU\t7.850000\tCanada",
                                     "WWV Fort Collins\t10.000000\tUS"}));
    EXPECT_EQ(doc.DataModified(), 1);

    // No line has to be chosen between the calls: each deletion rebuilds the list and makes its
    // first line current, until none is left.
    for (int i = 0; i < 3; ++i)
        w.DeleteStation();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_FALSE(w.Control(CStationWnd::IDC_TUNE)->isEnabled());
}

// Only the name is typed into the sheet, so whatever else reaches the document must come from the
// panel's values.
TEST_F(StationWndTest, StoreFromTheFrontPanelPrefillsTheSheet) {
    CStationWnd w(doc, 1, 0);
    StationSheetData seen;
    w.SetSheetRunner([&](StationSheetData& d) {
        seen = d;
        d.name = "Beacon";
        return true;
    });
    w.AddStationFromPanel(14.1, "CW", "525 Hz");
    EXPECT_EQ(seen.frequency, 14.1);
    EXPECT_EQ(seen.mode, "CW");
    EXPECT_EQ(seen.filter, "525 Hz");
    ASSERT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.Stations()[0].m_Name, "Beacon");
    EXPECT_EQ(doc.DataModified(), 1);
    // The empty country keeps its tab, so a line has three fields in any case.
    EXPECT_EQ(Lines(w), QStringList{"Beacon\t14.100000\t"});
}

TEST_F(StationWndTest, SearchFiltersAsOneTypesInEveryOrderAndLeavesTheListAlone) {
    CStation dw = MakeStation("Deutsche Welle", 9.41, "Germany", "AM", "6.0 kHz");
    dw.m_Language = "German";
    CStation rnz = MakeStation("RNZ Pacific", 11.725, "New Zealand", "AM", "");
    rnz.m_Notes = "Weather for the islands";
    CStation wwv = MakeStation("WWV", 10.0, "USA", "AM", "");
    wwv.m_Language = "Spanish";
    doc.ReplaceStations({dw, rnz, wwv, MakeStation("bbc", 5.975, "UK", "USB", "2.4 kHz")});
    // Taken before the first search: narrowing the list must not make the document look changed.
    const bool savable = doc.SaveEnabled();
    // A query is split at blanks, and its words may match in different fields: "new pacific" finds
    // "New" in the country and "Pacific" in the name. A frequency matches in MHz or kHz, so 9.41
    // and 9410 find the same station.
    struct Case {
        const char* query;
        QStringList names;  // in the station order
    } cases[] = {
        {"", {"bbc", "Deutsche Welle", "RNZ Pacific", "WWV"}},
        {"germ", {"Deutsche Welle"}},           // country and language
        {"WEATHER", {"RNZ Pacific"}},           // notes, any letter case
        {"span", {"WWV"}},                      // language
        {"9.41", {"Deutsche Welle"}},           // MHz as listed
        {"9410", {"Deutsche Welle"}},           // kHz
        {"  new   pacific ", {"RNZ Pacific"}},  // every word must match
        {"xyz", {}},
    };
    for (int order : {1, 0, 2}) {
        CStationWnd w(doc, order, 0);
        auto* search = qobject_cast<QLineEdit*>(w.Control(CStationWnd::IDC_SEARCH));
        ASSERT_NE(search, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.query) + " in order " + std::to_string(order));
            search->clear();
            // Typed key by key, so the list is narrowed again after each letter; the empty query
            // types nothing and leaves the whole list.
            QTest::keyClicks(search, QString::fromLatin1(c.query));
            QStringList names;
            for (int i = 0; i < w.ListBox()->count(); ++i) {
                // The item's user data is the index into the document. It names the station
                // whatever field comes first in the line and however many lines the search hides.
                const int at = w.ListBox()->item(i)->data(Qt::UserRole).toInt();
                names << QString::fromStdString(
                    doc.Stations()[static_cast<std::size_t>(at)].m_Name);
            }
            // The expected names are written in name order, so the other two orders compare only
            // how many were found.
            if (order == 1)
                EXPECT_EQ(names, c.names);
            else
                EXPECT_EQ(names.size(), c.names.size());
            const bool any = !c.names.isEmpty();
            // A search without a match leaves no current station, and the buttons go off as they
            // do for an empty document.
            for (int id : {CStationWnd::IDC_DELETE, CStationWnd::IDC_EDIT, CStationWnd::IDC_TUNE})
                EXPECT_EQ(Button(w, id)->isEnabled(), any);
            if (any) {
                // The first line shown is the current station, as after every rebuild.
                EXPECT_EQ(w.ListBox()->currentRow(), 0);
                const int at = w.ListBox()->item(0)->data(Qt::UserRole).toInt();
                EXPECT_EQ(w.CurrentStationData().m_CurName,
                          doc.Stations()[static_cast<std::size_t>(at)].m_Name);
            }
        }
        // The search stays while the order changes; clearing it shows the whole list.
        w.SetSearchText(QStringLiteral("germ"));
        // The order changes under the search, so the rebuild has to apply both.
        QTest::mouseClick(w.Control(CStationWnd::IDC_COUNTRYSORT), Qt::LeftButton);
        ASSERT_EQ(w.ListBox()->count(), 1);
        EXPECT_EQ(w.ListBox()->item(0)->text(), "Germany\tDeutsche Welle\t9.410000");
        w.SetSearchText(QString());
        EXPECT_EQ(w.ListBox()->count(), 4);
    }
    // The search hides lines only; the document still has its four stations.
    EXPECT_EQ(doc.Stations().size(), 4u);
    EXPECT_EQ(doc.SaveEnabled(), savable);

    // A list that changes under a running search is searched afresh.
    CStationWnd w(doc, 1, 0);
    w.SetSearchText(QStringLiteral("habana"));
    EXPECT_EQ(w.ListBox()->count(), 0);
    // Nothing matched before. The rebuild runs the same search on the new stations, so the one
    // from Habana appears and WWV stays hidden.
    doc.ReplaceStations({MakeStation("Radio Habana Cuba", 6.0, "Cuba"), wwv});
    ASSERT_EQ(w.ListBox()->count(), 1);
    EXPECT_EQ(w.ListBox()->item(0)->text(), "Radio Habana Cuba\t6.000000\tCuba");
}

TEST_F(StationWndTest, ColumnsGrowToTheirWidestTextAndStayStraight) {
    doc.ReplaceStations({MakeStation("Radio Sweden International", 15.0, "Germany"),
                         MakeStation("bbc", 5.975, "UK"), MakeStation("WWV", 10.0, "USA"),
                         MakeStation("Voice of Mongolia", 12.085, "Mongolian People's Rep.")});
    for (int order : {0, 1, 2}) {
        CStationWnd w(doc, order, 0);
        w.show();
        const auto* d = w.ListDelegate();
        const QFont font = w.ListBox()->font();
        const QFontMetrics fm(font);
        SCOPED_TRACE(order);
        const auto stops = d->TabStops();
        // The stops are dialog units and the starts pixels, at 6 / 4 pixels a unit: a stop of 80
        // means a column that starts at 120 or further right. The stops are lower limits, and
        // wider text pushes the columns on.
        EXPECT_GE(d->ColumnStarts()[1], stops[0] * 6 / 4);
        EXPECT_GE(d->ColumnStarts()[2], stops[1] * 6 / 4);
        for (int i = 0; i < w.ListBox()->count(); ++i) {
            const QString line = w.ListBox()->item(i)->text();
            // Measured with the list's own font, as the column starts depend on the width of the
            // text. Every line must give the same left edges, two pixels in from the starts.
            const auto cells = d->FieldRects(line, QRect(0, 0, 360, 16), font);
            ASSERT_EQ(cells.size(), 3);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(cells[c].left(), 2 + d->ColumnStarts()[c]) << line.toStdString();
            // At least a space between a field's end and the next column.
            for (int c = 0; c < 2; ++c)
                EXPECT_GE(cells[c + 1].left() - cells[c].right(), fm.horizontalAdvance(' '))
                    << line.toStdString();
        }
        // The list scrolls sideways far enough to show the longest line whole.
        const QModelIndex first = w.ListBox()->model()->index(0, 0);
        QStyleOptionViewItem opt;
        // The size hint has to measure with the font used for the fields, or the two widths could
        // not be compared.
        opt.font = font;
        int longest = 0;
        for (int i = 0; i < w.ListBox()->count(); ++i)
            longest = std::max(
                longest,
                d->FieldRects(w.ListBox()->item(i)->text(), QRect(0, 0, 360, 16), font)[2].right());
        // QRect::right() is the last pixel inside, so a field ending at pixel 399 needs a width of
        // 400. The hint of the first line has to cover the longest line in the list.
        EXPECT_GE(d->sizeHint(opt, first).width(), longest + 1);
    }
}

// A name or country longer than its column ends in an ellipsis, in every order; one
// that fits does not; the order buttons have their "Sort by:" caption.
TEST_F(StationWndTest, CutNamesEndInAnEllipsis) {
    doc.ReplaceStations({MakeStation("Voice of the Islamic Republic", 9.5, "Iran", "AM", ""),
                         MakeStation("WWV", 10.0, "United States of America", "AM", "")});
    // Where the name and the country stand in a line: ordered by country, for example, the country
    // is field 0, the name 1 and the frequency 2.
    const struct {
        int sort;
        int nameField, countryField;
    } orders[] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    for (const auto& o : orders) {
        CStationWnd w(doc, o.sort, 0);
        std::map<QString, QVariantList> cut;
        for (int i = 0; i < w.ListBox()->count(); ++i) {
            const QListWidgetItem* item = w.ListBox()->item(i);
            // The role gives the numbers of the fields that were cut, counted from 0 within the
            // line.
            cut[item->text()] = item->data(StationListDelegate::kCutFieldsRole).toList();
        }
        for (const auto& [line, fields] : cut) {
            const bool islamic = line.contains(QLatin1String("Voice of"));
            // The name of 29 characters is too long for its column in all three orders, "WWV" in
            // none.
            EXPECT_EQ(fields.contains(o.nameField), islamic) << line.toStdString();
            // The 24 letters of the country pass the 18 of the country order's first
            // column; last in the line, it is shown whole.
            EXPECT_EQ(fields.contains(o.countryField), !islamic && o.sort == 2)
                << line.toStdString();
        }
    }
    CStationWnd w(doc, 1, 0);
    bool sortBy = false;
    for (const QLabel* l : w.findChildren<QLabel*>())
        sortBy = sortBy || l->text() == QLatin1String("Sort by:");
    EXPECT_TRUE(sortBy);
}

TEST_F(StationWndTest, PanelLooksAndBehavesAsAFloatingWindow) {
    Fill();
    QMdiArea area;
    area.resize(900, 700);
    // The sub-window takes the panel over and the area deletes both. The area is a local, so they
    // are gone before the document is.
    auto* w = new CStationWnd(doc, 1, 0);
    QMdiSubWindow* sub = area.addSubWindow(w);
    area.show();
    sub->show();
    // The colours and positions below are read from a panel that has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // A dark grey background on which the light captions read at 4.5 : 1 or better,
    // controls where they belong.
    const QImage image = w->grab().toImage();
    // Both points are free of controls: x = 445 lies right of the buttons, which end at 440, and x
    // = 375 in the gap between the list's edge at 370 and the buttons at 380.
    const QColor background(image.pixel(445, 5));
    EXPECT_EQ(QColor(image.pixel(375, 100)), background);
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted by how
    // bright it looks. Black gives 0 and white 1.
    const auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const QColor caption =
        w->Control(CStationWnd::IDC_STATIONSORT)->palette().color(QPalette::WindowText);
    // The caption is on top of the fraction, so dark text on a light ground would fail as well. A
    // grey of 220 has a luminance of about 0.716, which allows a background of at most about 0.12,
    // a grey of 97.
    EXPECT_GE((luminance(caption) + 0.05) / (luminance(background) + 0.05), 4.5);
    EXPECT_EQ(w->Control(CStationWnd::IDC_STATIONLIST)->geometry(), QRect(10, 20, 360, 185));
    EXPECT_EQ(w->Control(CStationWnd::IDC_CLOSE)->geometry(), QRect(380, 200, 60, 35));
    const QPalette p = w->Control(CStationWnd::IDC_STATIONSORT)->palette();
    EXPECT_EQ(p.color(QPalette::WindowText), QColor(220, 220, 220));

    // Dragging by the background moves the sub-window; a control still works.
    const QPoint before = sub->pos();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(445, 10));
    // Built by hand to carry the held button: a move changes no button, hence NoButton, but the
    // left one is still down. From (445, 10) to (475, 30) is the shift of (30, 20) expected below.
    QMouseEvent move(QEvent::MouseMove, QPointF(475, 30), w->mapToGlobal(QPointF(475, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(475, 30));
    EXPECT_EQ(sub->pos(), before + QPoint(30, 20));
    QTest::mouseClick(w->Control(CStationWnd::IDC_FREQUENCYSORT), Qt::LeftButton);
    EXPECT_EQ(w->StationSort(), 0);

    // "Close" hides it and hands the focus back; shown again it is unchanged.
    QSignalSpy focus(w, &CStationWnd::focusToMainRequested);
    // The button closes the sub-window around the panel, not just the panel, and asks once for the
    // focus to go back.
    QTest::mouseClick(w->Control(CStationWnd::IDC_CLOSE), Qt::LeftButton);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(focus.count(), 1);
    sub->show();
    EXPECT_EQ(w->StationSort(), 0);
    EXPECT_EQ(w->ListBox()->count(), 3);

    // The sub-window's own close only hides the panel.
    sub->close();
    EXPECT_FALSE(sub->isVisible());
    // The sub-window is still in the area, so closing did not delete it and the pointers to it and
    // to the panel can be used on.
    EXPECT_EQ(area.subWindowList().size(), 1);
    sub->show();
    EXPECT_TRUE(w->isVisible());
}

// A press on the panel's free background or on its sub-window's caption brings the
// panel to the top with the list ready for keys, wherever the keyboard was.
TEST_F(StationWndTest, APressOnTheBackgroundOrTheCaptionReadiesTheList) {
    Fill();
    QMdiArea area;
    area.resize(900, 700);
    auto* w = new CStationWnd(doc, 1, 0);
    QMdiSubWindow* sub = area.addSubWindow(w);
    // A second window to hold the activation, so that the press has something to bring the panel
    // in front of.
    QMdiSubWindow* other = area.addSubWindow(new QLineEdit);
    area.show();
    sub->show();
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    auto* search = qobject_cast<QLineEdit*>(w->Control(CStationWnd::IDC_SEARCH));
    ASSERT_NE(search, nullptr);
    // Worked out after the windows are shown, as the sizes are needed: the panel's top edge within
    // its sub-window is the height of the caption, and half of it is the caption's middle.
    const struct Case {
        const char* where;
        QWidget* target;
        QPoint at;
    } cases[] = {
        {"background", w, QPoint(445, 10)},
        {"caption", sub, QPoint(sub->width() / 2, w->geometry().top() / 2)},
    };
    for (const Case& c : cases) {
        other->widget()->setFocus();
        area.setActiveSubWindow(other);
        // Makes the search field the panel's own focus widget, so the list can take that place
        // only through the press.
        search->setFocus();
        QTest::mouseClick(c.target, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(w->focusWidget(), w->ListBox()) << c.where;
        // The stacking order runs from the bottom to the top, so the last one is in front.
        EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), sub) << c.where;
    }
}

// A station the receiver cannot tune (kept from a foreign file or an import) is greyed
// in the list and says why; a tunable one is drawn in the list's own black.
TEST_F(StationWndTest, StationsTheReceiverCannotTuneAreGreyed) {
    // Of these only 7.1 can be tuned. 40.0 is greyed although the station sheet would accept it,
    // so being between 0.1 and 54 is not enough.
    doc.ReplaceStations({MakeStation("Zero", 0.0), MakeStation("Here", 7.1),
                         MakeStation("Gap", 40.0), MakeStation("Top", 148.0)});
    CStationWnd w(doc, 0, 0);
    w.resize(600, 400);
    w.show();
    QListWidget* list = w.ListBox();
    ASSERT_EQ(list->count(), 4);
    // The rebuild made the first line current, and a highlighted line would be drawn in other
    // colours than the ones measured here.
    list->setCurrentRow(-1);
    list->clearSelection();
    const QImage img = list->viewport()->grab().toImage();
    // The darkest pixel of a line is the ink of its text, as the ground is lighter. A line can be
    // wider than the visible part, so the columns stop at the image's edge.
    const auto darkest = [&](int row) {
        const QRect r = list->visualItemRect(list->item(row));
        int d = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
                d = std::min(d, qGray(img.pixel(x, y)));
        return d;
    };
    // The frequency order compares text, so 148 comes before 40.
    const std::vector<const char*> names = {"Zero", "Here", "Top", "Gap"};  // as text
    for (int row = 0; row < 4; ++row) {
        const bool tunable = row == 1;
        EXPECT_TRUE(list->item(row)->text().contains(names[static_cast<std::size_t>(row)]));
        EXPECT_EQ(list->item(row)->toolTip().isEmpty(), tunable) << row;
        if (tunable)
            EXPECT_LT(darkest(row), 60) << row;
        else
            EXPECT_GT(darkest(row), 100) << row;
    }
}

// Long work runs on a thread of its own while the window's thread shows its progress
// and takes a Cancel; short work runs at once.
TEST(MemoryDialogsProgress, LongWorkRunsAsideAndCanBeCancelled) {
    QWidget parent;
    parent.show();
    QtMemoryDialogs dialogs(&parent);
    const std::thread::id window = std::this_thread::get_id();

    std::thread::id ranOn;
    // Ten bytes are too few for a thread: the work runs on the caller's thread and is done when
    // the call returns.
    dialogs.RunWithProgress(QStringLiteral("Reading"), 10,
                            [&](IMemoryDialogs::Progress&) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, window);

    std::atomic<bool> sawCancel{false};
    std::atomic<bool> barShown{false};
    // The timer can only fire if RunWithProgress() keeps handling events while the work runs; a
    // window thread that merely waited would never press Cancel.
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The progress dialog is not handed out, so it is looked for among the application's
        // windows; its push button is the Cancel.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* bar = qobject_cast<QProgressDialog*>(w);
            if (bar && bar->isVisible()) {
                barShown = true;
                if (QPushButton* cancel = bar->findChild<QPushButton*>())
                    cancel->click();
            }
        }
    });
    press.start();
    // The limit itself already counts as long work.
    dialogs.RunWithProgress(QStringLiteral("Reading"), QtMemoryDialogs::kBackgroundBytes,
                            [&](IMemoryDialogs::Progress& progress) {
                                ranOn = std::this_thread::get_id();
                                // Without a Cancel the loop ends after 1000 rounds of 10 ms, about
                                // ten seconds, so a lost Cancel fails the test and does not hang
                                // it.
                                for (int i = 0; i < 1000 && !progress.Cancelled(); ++i) {
                                    progress.Report(i, 1000);
                                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                }
                                sawCancel = progress.Cancelled();
                            });
    press.stop();
    // Read after the call has returned, when the work has finished writing it.
    EXPECT_NE(ranOn, window);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(sawCancel);
}

}  // namespace

namespace {

// Names and countries cut to their column's width show whole in the line's tooltip; a
// line that shows everything has none.
TEST_F(StationWndTest, CutNamesShowWholeInTheirTooltips) {
    doc.ReplaceStations({MakeStation("Radio Exterior de Espana", 9.69, "Spain"),
                         MakeStation("WWV", 10.0, "USA"),
                         MakeStation("KNLS", 7.355, "United States of America (Alaska)")});
    for (int order : {0, 1, 2}) {
        CStationWnd w(doc, order, 0);
        // A set, so equal tooltips count once: ordered by name or frequency, KNLS and WWV both
        // have an empty one, which with the cut Spanish name makes two. Ordered by country, KNLS
        // has its own and makes three.
        std::set<QString> seen;
        for (int i = 0; i < w.ListBox()->count(); ++i)
            seen.insert(w.ListBox()->item(i)->toolTip());
        EXPECT_TRUE(seen.count("Radio Exterior de Espana, Spain")) << order;
        // The country is cut only where it comes first, ordered by country.
        EXPECT_EQ(seen.count("KNLS, United States of America (Alaska)"), order == 2 ? 1u : 0u);
        EXPECT_TRUE(seen.count(QString())) << order;  // WWV, USA: whole
        EXPECT_EQ(seen.size(), order == 2 ? 3u : 2u) << order;
    }
}

}  // namespace
