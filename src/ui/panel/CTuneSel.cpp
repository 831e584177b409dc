/*
 * Builds a modal, frameless dialog whose buttons each pick one tuning step in Hz. A click runs the
 * handler listed for it in kButtons, which hands its step to Choose; that stores the step and ends
 * the dialog as accepted. Cancel and a right click end it as rejected and leave m_SelectedStep as
 * it was. m_CurrentText has to be set before exec(), which copies it to the label.
 */
#include "ui/panel/CTuneSel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"

namespace {

// x and y give the top left corner in dialog units. The buttons are 35 by 15 units, so the columns
// at 6, 41 and 76 and the rows 15 apart touch without overlapping.
struct StepButton {
    int id;
    const char* caption;
    int x, y;
    void (CTuneSel::*handler)();
};

const StepButton kButtons[] = {
    {3210, "1 Hz", 6, 6, &CTuneSel::OnStep1hz},
    {3211, "5 Hz", 41, 6, &CTuneSel::OnStep5hz},
    {3212, "10 Hz", 76, 6, &CTuneSel::OnStep10hz},
    {3213, "50 Hz", 6, 21, &CTuneSel::OnStep50hz},
    {3214, "100 Hz", 41, 21, &CTuneSel::OnStep100hz},
    {3215, "500 Hz", 76, 21, &CTuneSel::OnStep500hz},
    {3216, "1 kHz", 6, 36, &CTuneSel::OnStep1khz},
    {3217, "2.5 kHz", 41, 36, &CTuneSel::OnStep2p5khz},
    {3218, "5 kHz", 76, 36, &CTuneSel::OnStep5khz},
    {3219, "10 kHz", 6, 51, &CTuneSel::OnStep10khz},
    {3220, "50 kHz", 41, 51, &CTuneSel::OnStep50khz},
    {3221, "100 kHz", 76, 51, &CTuneSel::OnStep100khz},
};

}  // namespace

CTuneSel::CTuneSel(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    setFixedSize(dlu::X(119), dlu::Y(102));
    setFont(dlu::DialogFont());
    // No caption is drawn (the dialog has no frame); the title names it for a screen
    // reader.
    setWindowTitle(QStringLiteral("Tuning Step"));
    for (const StepButton& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(dlu::X(b.x), dlu::Y(b.y), dlu::X(35), dlu::Y(15));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press one and
        // change the step.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    m_Text = new QLabel(QStringLiteral("Current Step Size="), this);
    m_Text->setObjectName(QStringLiteral("3228"));
    m_Text->setAlignment(Qt::AlignCenter);
    m_Text->setGeometry(dlu::X(6), dlu::Y(70), dlu::X(105), dlu::Y(8));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(dlu::X(6), dlu::Y(82), dlu::X(105), dlu::Y(15));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CTuneSel::OnCancel);
    widgets::FinishControlLooks(this);
}

void CTuneSel::OnInitDialog() {
    m_Text->setText(m_CurrentText);
    // Centred over the owner, or on the screen when there is none.
    QRect area;
    if (QWidget* owner = parentWidget()) {
        QWidget* top = owner->window();
        area = QRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With neither owner nor screen the area stays invalid and the dialog is not moved. For an
    // area centred on 400, 300 and a dialog of 200 by 150 the corner goes to 300, 225.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

int CTuneSel::exec() {
    OnInitDialog();
    return QDialog::exec();
}

void CTuneSel::Choose(double hz) {
    m_SelectedStep = hz;
    accept();
}

void CTuneSel::mousePressEvent(QMouseEvent* event) {
    // QPushButton ignores presses of the right button, so a right click on a step button arrives
    // here too.
    if (event->button() == Qt::RightButton) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}
