/*
 * Drives the station sheet as an operator would and checks the values it gives back. Values go
 * into the dialog's members, InitDialog() or the first show() copies them to the controls, and
 * SaveControls() or the OK button checks the controls and copies them back. A refused frequency is
 * reported through a replaceable hook, which the tests record. Text has to be typed after the
 * sheet is filled, as the filling writes the same controls.
 */
#include "ui/memory/CEditStationDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A dialog whose messages land in a list. The hook holds the address of this object, so a Sheet
// has to stay where it was made while its dialog is in use.
struct Sheet {
    CEditStationDialog dialog;
    QStringList messages;
    Sheet() {
        dialog.m_ShowMessage = [this](const QString& m) { messages << m; };
    }
};

TEST(EditStationDialog, FrequencyIsCheckedOnOk) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
        double value;
    };
    // Both limits belong to the range: 0.1 and 54 pass, 0.099 and 54.001 do not. Text that is not
    // a number as a whole, such as "9.58 MHz" or "9,58", gets the other message; blanks around a
    // number are ignored.
    const Case cases[] = {
        {"0", false, "Please enter a frequency between 0.1 and 54.", 0},
        {"54", true, "", 54.0},
        {" 54.000 ", true, "", 54.0},
        {"54.001", false, "Please enter a frequency between 0.1 and 54.", 0},
        {"0.1", true, "", 0.1},
        {"0.099", false, "Please enter a frequency between 0.1 and 54.", 0},
        {"9.58", true, "", 9.58},
        {"-5", false, "Please enter a frequency between 0.1 and 54.", 0},
        {"", false, "Please enter a frequency.", 0},
        {"abc", false, "Please enter a frequency.", 0},
        {"9,58", false, "Please enter a frequency.", 0},
        {"9.58 MHz", false, "Please enter a frequency.", 0},
        {"nan", false, "Please enter a frequency.", 0},
    };
    for (const Case& c : cases) {
        Sheet s;
        // The typed text has to survive the show() below, so showing a sheet that is already
        // filled must not fill it again.
        s.dialog.InitDialog();
        s.dialog.FrequencyEdit()->setText(c.typed);
        s.dialog.show();
        const bool ok = s.dialog.SaveControls();
        EXPECT_EQ(ok, c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_TRUE(s.messages.isEmpty()) << c.typed;
            EXPECT_DOUBLE_EQ(s.dialog.m_Frequency, c.value) << c.typed;
        } else {
            EXPECT_EQ(s.messages, QStringList{c.message}) << c.typed;
            // While no window is active the application has no focus widget at all, which is
            // accepted too.
            EXPECT_TRUE(s.dialog.FrequencyEdit()->hasFocus() ||
                        QApplication::focusWidget() == nullptr)
                << c.typed;
        }
    }
}

TEST(EditStationDialog, NewStationSheetRefusesOkWithoutAFrequency) {
    Sheet s;
    s.dialog.show();  // runs the start-up transfer
    EXPECT_EQ(s.dialog.FrequencyEdit()->text(), "0");
    QTest::mouseClick(s.dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(s.messages, QStringList{"Please enter a frequency between 0.1 and 54."});
    EXPECT_TRUE(s.dialog.isVisible());  // stays open
    // QDialog::Rejected is 0 as well, so it is the visible dialog that tells a refused OK from a
    // cancelled sheet.
    EXPECT_EQ(s.dialog.result(), 0);
    s.dialog.FrequencyEdit()->setText("10");
    QTest::mouseClick(s.dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(s.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.dialog.m_Frequency, 10.0);
}

TEST(EditStationDialog, ModeAndFilterSelection) {
    struct Case {
        const char* mode;
        const char* filter;
        int modeIndex;
        int filterIndex;
        const char* modeBack;
        const char* filterBack;
    };
    // A stored text picks the entry it begins, in any letter case: "2.4" finds "2.4 kHz" at 15 and
    // "L" finds "LSB" at 3. An empty text takes the first entry. One that fits none, such as "SAM"
    // or "6000", leaves the list at -1 and is saved back empty.
    const Case cases[] = {
        {"AM", "", 0, 0, "AM", "8.0 kHz "},     {"SAM", "6.0 kHz", -1, 1, "", "6.0 kHz"},
        {"FM", "300 Hz", -1, 33, "", "300 Hz"}, {"usb", "2.4", 2, 15, "USB", "2.4 kHz"},
        {"", "6000", 0, -1, "AM", ""},          {"RTTY", "1.050 KHZ", 4, 24, "RTTY", "1.050 kHz"},
        {"L", "8", 3, 0, "LSB", "8.0 kHz "},
    };
    for (const Case& c : cases) {
        Sheet s;
        s.dialog.m_Mode = c.mode;
        s.dialog.m_Filter = c.filter;
        // A frequency in range, since SaveControls() would refuse the default 0.
        s.dialog.m_Frequency = 9.5;
        s.dialog.InitDialog();
        EXPECT_EQ(s.dialog.ModeList()->currentIndex(), c.modeIndex) << c.mode;
        EXPECT_EQ(s.dialog.FilterList()->currentIndex(), c.filterIndex) << c.filter;
        ASSERT_TRUE(s.dialog.SaveControls());
        EXPECT_EQ(s.dialog.m_Mode, c.modeBack) << c.mode;
        EXPECT_EQ(s.dialog.m_Filter, c.filterBack) << c.filter;
    }
}

TEST(EditStationDialog, ListsFieldsAndLayout) {
    Sheet s;
    s.dialog.m_Name = "Radio Habana";
    s.dialog.m_Country = "Cuba";
    s.dialog.m_Language = "Spanish";
    s.dialog.m_Notes = "first\r\nsecond";
    s.dialog.m_Frequency = 6.0;
    s.dialog.InitDialog();
    EXPECT_EQ(s.dialog.windowTitle(), "Station Information Sheet");
    // In whole numbers, 239 * 6 / 4 is 358 and 221 * 13 / 8 is 359.
    EXPECT_EQ(s.dialog.size(), QSize(358, 359));  // 239 x 221 dialog units

    QStringList modes;
    for (int i = 0; i < s.dialog.ModeList()->count(); ++i)
        modes << s.dialog.ModeList()->itemText(i);
    EXPECT_EQ(modes, (QStringList{"AM", "CW", "USB", "LSB", "RTTY"}));
    ASSERT_EQ(s.dialog.FilterList()->count(), 34);
    EXPECT_EQ(s.dialog.FilterList()->itemText(0), "8.0 kHz ");
    EXPECT_EQ(s.dialog.FilterList()->itemText(20), "1.650 kHz");
    EXPECT_EQ(s.dialog.FilterList()->itemText(33), "300 Hz");

    EXPECT_EQ(s.dialog.NameEdit()->text(), "Radio Habana");
    EXPECT_EQ(s.dialog.FrequencyEdit()->text(), "6");
    EXPECT_EQ(s.dialog.NotesEdit()->toPlainText(), "first\nsecond");
    EXPECT_EQ(s.dialog.NameEdit()->geometry(), QRect(15, 40, 322, 19));
    EXPECT_EQ(s.dialog.NotesEdit()->geometry(), QRect(7, 186, 339, 130));

    // The edit control separates lines with "\n", the station with "\r\n", so the text is
    // converted in both directions.
    s.dialog.NotesEdit()->setPlainText("a\nb\nc");
    s.dialog.CountryEdit()->setText("CU");
    s.dialog.LanguageEdit()->setText("es");
    ASSERT_TRUE(s.dialog.SaveControls());
    EXPECT_EQ(s.dialog.m_Notes, "a\r\nb\r\nc");
    EXPECT_EQ(s.dialog.m_Country, "CU");
    EXPECT_EQ(s.dialog.m_Language, "es");
    EXPECT_EQ(s.dialog.m_Name, "Radio Habana");
}

}  // namespace
