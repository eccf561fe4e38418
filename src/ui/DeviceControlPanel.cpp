// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceControlPanel.h"

#include "AppContext.h"
#include "DisplayColours.h"
#include "OnlineSession.h"
#include "PaddedHeading.h"
#include "WindowParts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Two buttons of a pair (start and stop) side by side, equally wide.
QHBoxLayout *EqualButtons(QPushButton *first, QPushButton *second)
{
    auto *row = new QHBoxLayout;
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return row;
}

} // namespace

DeviceControlPanel::DeviceControlPanel(AppContext &ctx, OnlineSession &session, QWidget *parent)
    : QGroupBox(parent)
    , m_ctx(ctx)
    , m_session(session)
{
    setObjectName(QStringLiteral("frmControl_1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildDevicePart());
    connectControls();
    showControlStates(session.controlStates());
    showStatus(session.statusText(), session.statusColour());
}

QWidget *DeviceControlPanel::buildDevicePart()
{
    auto *panel = new QWidget(this);
    for (int index : {4, 5, 9})
        lblOnline[size_t(index)] = Named(new QLabel(panel), ElementName("lblOnline", index));
    QFont title = lblOnline[4]->font();
    title.setBold(true);
    lblOnline[4]->setFont(title);
    // Room for the two lines of the longest status (a text and its time
    // stamp), fixed, so no status makes the window grow.
    lblOnline[9]->setWordWrap(true);
    lblOnline[9]->setFixedHeight(2 * lblOnline[9]->fontMetrics().lineSpacing() + 8);
    lblOnline[9]->setMargin(2);
    SetDisplayBackground(lblOnline[9]);
    SetDisplayColour(lblOnline[9], StatusColour::Green);

    frmLumoButtons = Named(new QGroupBox(panel), QStringLiteral("frmLumoButtons"));
    auto *buttons = new QGridLayout(frmLumoButtons);
    buttons->setContentsMargins(4, 4, 4, 4);
    for (int index = 0; index < int(cmdControl.size()); ++index)
        cmdControl[size_t(index)] = Named(new QPushButton(panel), ElementName("cmdControl", index));
    // Pairs side by side: the toggles and their counterparts, ON beside OFF.
    const int grid[5][2] = {{0, 1}, {2, 5}, {3, 6}, {10, 4}, {9, -1}};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 2; ++column) {
            if (const int index = grid[row][column]; index >= 0) {
                cmdControl[size_t(index)]->setParent(frmLumoButtons);
                buttons->addWidget(cmdControl[size_t(index)], row, column);
            }
        }
    }

    OptionLumo[0] = Named(new QRadioButton(panel), QStringLiteral("OptionLumo_0"));
    OptionLumo[1] = Named(new QRadioButton(panel), QStringLiteral("OptionLumo_1"));
    OptionLumo[0]->setChecked(true);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(OptionLumo[0]);
    switchRow->addWidget(OptionLumo[1]);
    switchRow->addStretch(1);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblOnline[4]);
    layout->addWidget(lblOnline[5]);
    layout->addWidget(frmLumoButtons);
    layout->addLayout(switchRow);
    // Series and monitoring share one place as large as the larger of them,
    // so switching between them leaves the window's size alone.
    m_panelStack = new QStackedWidget(panel);
    m_panelStack->addWidget(buildSeriesPanel());
    m_panelStack->addWidget(buildMonitoringPanel());
    layout->addWidget(m_panelStack);
    layout->addWidget(lblOnline[9]);
    layout->addStretch(1);
    return panel;
}

QWidget *DeviceControlPanel::buildSeriesPanel()
{
    frmLumoMessreihe = Named(new QGroupBox(this), QStringLiteral("frmLumoMessreihe"));
    for (int index : {6, 7, 8})
        lblOnline[size_t(index)] = Named(new QLabel(frmLumoMessreihe), ElementName("lblOnline", index));
    txtLumoIntervall = Named(new QLineEdit(frmLumoMessreihe), QStringLiteral("txtLumoIntervall"));
    txtLumoIntervall->setText(QStringLiteral("10"));
    txtLumoIntervall->setMaximumWidth(80);
    cmdControl[7]->setParent(frmLumoMessreihe);
    cmdControl[8]->setParent(frmLumoMessreihe);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(lblOnline[7]);
    intervalRow->addWidget(txtLumoIntervall);
    intervalRow->addWidget(lblOnline[8]);
    intervalRow->addStretch(1);
    auto *layout = new QVBoxLayout(frmLumoMessreihe);
    layout->addWidget(lblOnline[6]);
    layout->addLayout(intervalRow);
    layout->addLayout(EqualButtons(cmdControl[7], cmdControl[8]));
    layout->addStretch(1);
    return frmLumoMessreihe;
}

QWidget *DeviceControlPanel::buildMonitoringPanel()
{
    frmLumoUeberwachung = Named(new QGroupBox(this), QStringLiteral("frmLumoUeberwachung"));
    frmLumoUeberwachung2 = Named(new QFrame(frmLumoUeberwachung), QStringLiteral("frmLumoUeberwachung2"));
    QWidget *inputs = frmLumoUeberwachung2;
    for (int index = 10; index <= 22; ++index)
        lblOnline[size_t(index)] =
            Named(new QLabel(index == 12 ? frmLumoUeberwachung : inputs), ElementName("lblOnline", index));
    for (int index = 0; index < 5; ++index) {
        txtLumoGrenze[size_t(index)] = Named(new QLineEdit(inputs), ElementName("txtLumoGrenze", index));
        txtLumoGrenze[size_t(index)]->setMaximumWidth(80);
        txtLumoAktion[size_t(index)] = Named(new QLineEdit(inputs), ElementName("txtLumoAktion", index));
    }
    for (int index = 0; index < 6; ++index)
        cmdActionTest[size_t(index)] = Named(new QPushButton(inputs), ElementName("cmdActionTest", index));
    txtLogfile = Named(new QLineEdit(inputs), QStringLiteral("txtLogfile"));
    txtLogfile->setText(QStringLiteral("Monitoring.csv"));
    QFont title = lblOnline[12]->font();
    title.setBold(true);
    lblOnline[12]->setFont(title);

    // Each part of a heading stands over the field it names; "(mm)" follows
    // a limit; a label that reads on into its field stands left of it.
    for (int index : {10, 13, 15, 20})
        m_headTails[size_t(index)] =
            Named(new QLabel(inputs), ElementName("lblOnline", index) + QStringLiteral("_tail"));
    auto *grid = new QGridLayout(inputs);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    int row = 0;
    auto limitWithAction = [&](int heading, int limit, int unit, int action) {
        grid->addWidget(lblOnline[size_t(heading)], row, 0, 1, 2);
        grid->addWidget(m_headTails[size_t(heading)], row++, 2, 1, 3);
        grid->addWidget(txtLumoGrenze[size_t(limit)], row, 0);
        grid->addWidget(lblOnline[size_t(unit)], row, 1);
        grid->addWidget(txtLumoAktion[size_t(action)], row, 2, 1, 2);
        grid->addWidget(cmdActionTest[size_t(action)], row++, 4);
    };
    limitWithAction(10, 0, 11, 0);
    limitWithAction(13, 1, 14, 1);
    grid->addWidget(lblOnline[15], row, 0, 1, 2);
    grid->addWidget(m_headTails[15], row++, 2, 1, 3);
    grid->addWidget(txtLumoGrenze[2], row, 0);
    grid->addWidget(lblOnline[16], row, 1);
    auto *lowerTolerance = new QHBoxLayout;
    lowerTolerance->setSpacing(6);
    lowerTolerance->addWidget(txtLumoGrenze[3]);
    lowerTolerance->addWidget(lblOnline[17]);
    lowerTolerance->addStretch(1);
    grid->addLayout(lowerTolerance, row++, 2, 1, 3);
    auto *faultRow = new QHBoxLayout;
    faultRow->setSpacing(6);
    faultRow->addWidget(lblOnline[18]);
    faultRow->addWidget(txtLumoGrenze[4]);
    faultRow->addWidget(lblOnline[22]);
    faultRow->addStretch(1);
    grid->addLayout(faultRow, row++, 0, 1, 5);
    grid->addWidget(lblOnline[19], row++, 0, 1, 5);
    grid->addWidget(txtLumoAktion[2], row, 0, 1, 4);
    grid->addWidget(cmdActionTest[2], row++, 4);
    grid->addWidget(lblOnline[20], row, 0, 1, 3);
    grid->addWidget(m_headTails[20], row++, 3, 1, 2);
    grid->addWidget(txtLumoAktion[3], row, 0, 1, 2);
    grid->addWidget(cmdActionTest[3], row, 2);
    grid->addWidget(txtLumoAktion[4], row, 3);
    grid->addWidget(cmdActionTest[4], row++, 4);
    auto *logRow = new QHBoxLayout;
    logRow->setSpacing(6);
    logRow->addWidget(lblOnline[21]);
    logRow->addWidget(txtLogfile, 1);
    logRow->addWidget(cmdActionTest[5]);
    grid->addLayout(logRow, row++, 0, 1, 5);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    cmdControl[11]->setParent(frmLumoUeberwachung);
    cmdControl[12]->setParent(frmLumoUeberwachung);
    auto *layout = new QVBoxLayout(frmLumoUeberwachung);
    layout->addWidget(lblOnline[12]);
    layout->addWidget(frmLumoUeberwachung2);
    layout->addLayout(EqualButtons(cmdControl[11], cmdControl[12]));
    layout->addStretch(1);
    return frmLumoUeberwachung;
}

void DeviceControlPanel::connectControls()
{
    for (int index = 0; index < int(cmdControl.size()); ++index)
        connect(cmdControl[size_t(index)], &QPushButton::clicked, this, [this, index] { cmdControl_Click(index); });
    for (int index = 0; index < int(cmdActionTest.size()); ++index)
        connect(cmdActionTest[size_t(index)], &QPushButton::clicked, this,
                [this, index] { cmdActionTest_Click(index); });
    for (int index = 0; index < int(OptionLumo.size()); ++index) {
        connect(OptionLumo[size_t(index)], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                OptionLumo_Click(index);
        });
    }
    connect(&m_session, &OnlineSession::controlStatesChanged, this, &DeviceControlPanel::showControlStates);
    connect(&m_session, &OnlineSession::statusChanged, this, &DeviceControlPanel::showStatus);
    connect(&m_session, &OnlineSession::firmwareChanged, lblOnline[5], &QLabel::setText);
}

void DeviceControlPanel::applyTexts()
{
    const AppContext &ctx = m_ctx;
    const int labelTexts[] = {628, 630, 640, 641, 642};
    for (int index = 4; index <= 8; ++index)
        lblOnline[size_t(index)]->setText(ctx.Text(labelTexts[index - 4]));
    lblOnline[12]->setText(ctx.Text(649));
    const int lowerTexts[] = {656, 655, 658, 659, 657};
    for (int index = 18; index <= 22; ++index)
        lblOnline[size_t(index)]->setText(ctx.Text(lowerTexts[index - 18]));
    for (const auto &[index, text] : {std::pair{10, 652}, {13, 653}, {15, 654}, {20, 658}}) {
        const QStringList parts = HeadingParts(ctx.Text(text));
        lblOnline[size_t(index)]->setText(parts.first());
        m_headTails[size_t(index)]->setText(parts.mid(1).join(QLatin1Char(' ')));
    }
    for (int index : {11, 14, 16, 17})
        lblOnline[size_t(index)]->setText(QStringLiteral("(mm)"));
    for (int index = 0; index < 5; ++index)
        cmdActionTest[size_t(index)]->setText(ctx.Text(662));
    cmdActionTest[5]->setText(ctx.Text(665));
    OptionLumo[0]->setText(ctx.Text(640));
    OptionLumo[1]->setText(ctx.Text(649));
    // The firmware line shows its heading until the instrument names its version.
    lblOnline[5]->setText(m_session.firmware().isEmpty() ? ctx.Text(630) : m_session.firmware());
    showControlStates(m_session.controlStates());
    showStatus(m_session.statusText(), m_session.statusColour());
}

void DeviceControlPanel::showInputs(const MonitoringInputs &inputs)
{
    for (size_t index = 0; index < 5; ++index) {
        txtLumoGrenze[index]->setText(inputs.limits[index]);
        txtLumoAktion[index]->setText(inputs.actions[index]);
    }
    txtLogfile->setText(inputs.logFile);
}

MonitoringInputs DeviceControlPanel::inputs() const
{
    MonitoringInputs inputs;
    for (size_t index = 0; index < 5; ++index) {
        inputs.limits[index] = txtLumoGrenze[index]->text();
        inputs.actions[index] = txtLumoAktion[index]->text();
    }
    inputs.logFile = txtLogfile->text();
    return inputs;
}

void DeviceControlPanel::showControlStates(const ControlStates &states)
{
    for (size_t index = 0; index < cmdControl.size(); ++index) {
        cmdControl[index]->setEnabled(states.enabled[index]);
        cmdControl[index]->setText(states.caption[index]);
    }
    setEnabled(states.panelEnabled);
    for (QRadioButton *option : OptionLumo)
        option->setEnabled(states.panelSwitchEnabled);
    txtLumoIntervall->setEnabled(states.intervalEnabled);
    frmLumoUeberwachung2->setEnabled(states.monitoringInputsEnabled);
}

void DeviceControlPanel::showStatus(const QString &text, StatusColour colour)
{
    lblOnline[9]->setText(DisplayText(text));
    SetDisplayColour(lblOnline[9], colour);
}

void DeviceControlPanel::cmdControl_Click(int index)
{
    switch (DeviceCommand(index)) {
    case DeviceCommand::StartSeries: startSeries(); break;
    case DeviceCommand::StopSeries: m_session.stopSeries(); break;
    case DeviceCommand::StartMonitoring: startMonitoring(); break;
    case DeviceCommand::StopMonitoring: m_session.stopMonitoring(); break;
    default: m_session.command(DeviceCommand(index)); break;
    }
}

void DeviceControlPanel::startSeries()
{
    // The box shows the text as it is read, also when the interval is refused.
    const SeriesAnswer answer = m_session.startSeries(txtLumoIntervall->text());
    txtLumoIntervall->setText(answer.intervalText);
    if (!answer.started)
        m_ctx.messages().show(m_ctx.Text(answer.refusalText), MsgButtons::Ok);
}

void DeviceControlPanel::startMonitoring()
{
    const MonitoringAnswer answer = m_session.startMonitoring(inputs());
    showInputs(answer.inputs);
    if (answer.started)
        return;
    m_ctx.messages().show(m_ctx.Text(661), MsgButtons::Ok, MsgIcon::Critical);
    QLineEdit *wrong = txtLumoGrenze[size_t(answer.wrongLimit)];
    wrong->setFocus(Qt::OtherFocusReason);
    wrong->selectAll();
}

void DeviceControlPanel::cmdActionTest_Click(int index)
{
    if (index == 5)
        m_session.showLog(txtLogfile->text());
    else if (index >= 0 && index < 5)
        m_session.testAction(txtLumoAktion[size_t(index)]->text());
}

void DeviceControlPanel::OptionLumo_Click(int index)
{
    const bool series = index == 0;
    m_panelStack->setCurrentWidget(series ? static_cast<QWidget *>(frmLumoMessreihe) : frmLumoUeberwachung);
    m_session.choosePanel(series ? ControlPanelChoice::Series : ControlPanelChoice::Monitoring);
    if (!OptionLumo[size_t(index)]->isChecked())
        OptionLumo[size_t(index)]->setChecked(true);
}
