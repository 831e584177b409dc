#pragma once
// The sweep control panel: the plot and the controls that choose the range, the
// point spacing, the receiver filter, the centre, the pass mode and the plot's scale
// and style. "Sweep" turns the choices into the sweep's parameters and asks the main
// window to start (startRequested); "Stop" asks it to stop (stopRequested). The main
// window tells the panel when a sweep has ended (SetIdle), whoever ended it.
//
// Controls keep their places from the bottom edge of the panel, so a taller panel
// gives the plot the room.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "base/files/SafeFiles.h"
#include "receiver/sweep/SweepEngine.h"
#include "services/settings/SweepSettings.h"
#include "ui/sweep/CSweepWnd.h"
#include "ui/widgets/CNumericEdit.h"

class CSweepPanel : public QWidget {
    Q_OBJECT
  public:
    // The default client area: the controls take the bottom 110 pixels, the plot
    // window the rest (room for its 80-pixel plot, the axis labels and the readout).
    static constexpr int kDefaultWidth = 380;
    static constexpr int kDefaultHeight = 270;

    // receiverFrequency gives radio_freq (the centre when tracking the receiver).
    CSweepPanel(const sweep::SweepData& data, std::function<double()> receiverFrequency,
                QWidget* parent = nullptr);

    // The parameters "Sweep" would start with now.
    sweep::SweepParameters StartParameters() const;

    void OnStartSweep();
    void OnSweepStop();
    // The sweep ended: "Sweep" and the lists usable again, "Stop" not.
    void SetIdle();
    void SetSweeping();
    // The receiver's frequency on the plot; before the first sweep, while the panel
    // tracks the receiver, the axis follows it too.
    void SetIndicator(double freq);
    void OnChangeStartFreq();
    void OnSweepFormatChange();
    void OnSweepStyleChange();
    void OnSweepCenterChange();
    int ThresholdSelection() const { return m_ThreshCombo->currentIndex(); }
    bool TrackReceiver() const { return m_bTrackReceiver; }

    // The last pass as a PNG picture of the plot (at the screen's pixel density) and as
    // a comma-separated table; each replaces its file in one step or leaves it alone.
    safefile::FileStatus SavePicture(const QString& path) const;
    safefile::FileStatus SaveTable(const QString& path) const;
    // How the panel asks where to save (suffix, filter; empty for Cancel) and shows a
    // failure. Unset: the platform's save dialog and a message box.
    struct FileDialogs {
        std::function<QString(const QString& suffix, const QString& filter)> askSavePath;
        std::function<void(const QString& text)> showError;
    };
    void SetFileDialogs(FileDialogs dialogs) { m_FileDialogs = std::move(dialogs); }
    // The plot's "Save Picture..." and "Save Table..." commands.
    void OnSavePicture();
    void OnSaveTable();

    void ApplySettings(const sweep::SweepSettings& settings);
    void CaptureSettings(sweep::SweepSettings& settings) const;

    CSweepWnd* Plot() const { return m_SweepWnd; }
    QPushButton* SweepButton() const { return m_SweepButton; }
    QPushButton* StopButton() const { return m_StopButton; }
    CNumericEdit* CenterEdit() const { return m_CenterEdit; }
    QComboBox* FormatCombo() const { return m_FormatCombo; }
    QComboBox* StyleCombo() const { return m_StyleCombo; }
    QComboBox* CenterCombo() const { return m_CenterCombo; }
    QComboBox* ThreshCombo() const { return m_ThreshCombo; }
    QComboBox* FilterCombo() const { return m_FilterCombo; }
    QComboBox* RangeCombo() const { return m_RangeCombo; }

  signals:
    void startRequested(const sweep::SweepParameters& parameters);  // command 1224
    void stopRequested();                                           // command 1225
    void focusToMainRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // The axis shows the window the next sweep would cover until a sweep has run.
    void ShowNextWindow();
    QComboBox* MakeList(int id, const char* const* entries, int count, int selected);
    QLabel* MakeLabel(const char* text);
    void LayOut();
    void SetFocusToParent() { emit focusToMainRequested(); }
    void SaveWith(const QString& suffix, const QString& filter,
                  safefile::FileStatus (CSweepPanel::*save)(const QString&) const);

    std::function<double()> m_ReceiverFrequency;
    const sweep::SweepData& m_Data;
    FileDialogs m_FileDialogs;
    CSweepWnd* m_SweepWnd = nullptr;
    QPushButton* m_SweepButton = nullptr;
    QPushButton* m_StopButton = nullptr;
    QLabel* m_FormatLabel = nullptr;
    QLabel* m_StyleLabel = nullptr;
    CNumericEdit* m_CenterEdit = nullptr;
    QComboBox* m_FilterCombo = nullptr;
    QLabel* m_FilterLabel = nullptr;
    QComboBox* m_RangeCombo = nullptr;
    QLabel* m_RangeLabel = nullptr;
    QLabel* m_CenterLabel = nullptr;
    QComboBox* m_FormatCombo = nullptr;
    QComboBox* m_StyleCombo = nullptr;
    QComboBox* m_CenterCombo = nullptr;
    QComboBox* m_ThreshCombo = nullptr;
    bool m_bTrackReceiver = true;
    QPoint m_DragStart;
};
