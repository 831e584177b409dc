/*
 * Builds a fixed-size modal dialog from two tables, the group boxes here and the stations in
 * TimeStations, with its controls laid out in dialog units. A press on a station button only emits
 * stationChosen with that station's frequency and leaves the dialog open. The buttons are named
 * after the station ids, and StationButton finds them by that name.
 */
#include "ui/windows/CWorldTime.h"

#include <QGroupBox>
#include <QPushButton>

#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"
#include "ui/windows/TimeStations.h"

namespace {

struct GroupPlace {
    int x, y, w, h;  // dialog units
};
constexpr GroupPlace kGroups[2] = {{5, 10, 80, 146}, {94, 10, 76, 94}};

}  // namespace

CWorldTime::CWorldTime(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("UTC World Time Stations"));
    setFont(dlu::DialogFont());
    setFixedSize(dlu::X(183), dlu::Y(210));
    setModal(true);

    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(QString::fromLatin1(timestations::kGroupTitles[g]), this);
        group->setGeometry(dlu::Rect(kGroups[g].x, kGroups[g].y, kGroups[g].w, kGroups[g].h));
        // The buttons are children of the dialog, not of the box, so the box must lie beneath them
        // to leave them visible and clickable.
        group->lower();
    }
    // Buttons in the order of the table: five in the first group, three in the second.
    int row[2] = {0, 0};
    for (const timestations::Station& station : timestations::kStations) {
        const int x = station.group == 0 ? 15 : 100;
        // Rows are 25 units apart: the third button of the first group has row 2, so y = 25 + 25 *
        // 2 = 75.
        const int y = station.group == 0 ? 25 + 25 * row[0] : 21 + 25 * row[1];
        ++row[station.group];
        auto* button = new QPushButton(QString::fromLatin1(station.caption), this);
        button->setObjectName(QStringLiteral("Station%1").arg(station.id));
        button->setGeometry(dlu::Rect(x, y, 60, 20));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press one and tune.
        button->setAutoDefault(false);
        const double frequency = station.frequency;
        connect(button, &QPushButton::clicked, this,
                [this, frequency] { emit stationChosen(frequency); });
    }
    m_Keep = new QPushButton(QStringLiteral("Exit and Keep Changes"), this);
    m_Keep->setGeometry(dlu::Rect(5, 160, 175, 20));
    m_Keep->setAutoDefault(false);
    m_Restore = new QPushButton(QStringLiteral("Exit and Restore Previous Settings"), this);
    m_Restore->setGeometry(dlu::Rect(5, 185, 175, 20));
    m_Restore->setAutoDefault(false);
    connect(m_Keep, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_Restore, &QPushButton::clicked, this, [this] { done(2); });
    widgets::FinishControlLooks(this);
}

QPushButton* CWorldTime::StationButton(int id) const {
    return findChild<QPushButton*>(QStringLiteral("Station%1").arg(id));
}
