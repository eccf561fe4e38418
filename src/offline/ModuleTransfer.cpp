// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModuleTransfer.h"

#include "AppContext.h"
#include "DeviceTable.h"
#include "ImageDecoder.h"
#include "ModuleWindow.h"
#include "SerialPort.h"
#include "Trace.h"
#include "Waits.h"

#include <cmath>

// What an answer letter means in one mode; the entry with letter 0 stands for
// every letter the mode does not know.
struct ModuleTransfer::LetterOutcome
{
    char letter;
    qint16 result;
    const char *trace;
    int text;
    MsgIcon icon;
};

namespace {

using LetterOutcome = ModuleTransfer::LetterOutcome;

const QString BatteryCommand = QStringLiteral("$B");
const QString ClearCommand = QStringLiteral("$C");
const QString ReadFirstCommand = QStringLiteral("$R") + QStringLiteral("000");
const QString ReadNextCommand = QStringLiteral("$N");
constexpr QChar DataLetter = QLatin1Char('R');
constexpr int LastAddress = ModuleSize - 1;
constexpr int ModuleEmptyText = 927;

constexpr LetterOutcome DelRamOutcomes[] = {
    {'O', 0, "DelRam OK erhalten", 51, MsgIcon::None},
    {'N', 1, "DelRam NotOK erhalten", 52, MsgIcon::None},
    {'X', 2, "DelRam NORAM erhalten", 53, MsgIcon::None},
    {'K', 4, "DelRam WRONG_CMD erhalten", 54, MsgIcon::None},
    {0, 5, "DelRam NOCMD erhalten", 55, MsgIcon::None},
};

constexpr LetterOutcome ChkBatOutcomes[] = {
    {'O', 0, "ChkBat OK erhalten", 56, MsgIcon::None},
    {'N', 1, "ChkBat NOT_OK erhalten", 52, MsgIcon::None},
    {'X', 2, "ChkBat NO_RAM erhalten", 53, MsgIcon::None},
    {'B', 3, "ChkBat LOW_BAT erhalten", 57, MsgIcon::None},
    {'K', 4, "ChkBat WRONG_CMD erhalten", 54, MsgIcon::None},
    {0, 5, "ChkBat NO_CMD erhalten", 55, MsgIcon::None},
};

constexpr LetterOutcome IoCheckOutcomes[] = {
    {'O', 0, "IO_CHK OK erhalten", 59, MsgIcon::Information},
    {'X', 0, "IO_CHK OK erhalten", 59, MsgIcon::Information},
    {'B', 0, "IO_CHK OK erhalten", 59, MsgIcon::Information},
    {'N', 1, "IO_CHK NOT_OK erhalten", 50, MsgIcon::Critical},
    {'K', 1, "IO_CHK NOT_OK erhalten", 50, MsgIcon::Critical},
    {0, 5, "IO_CHK NOT_OK erhalten", 50, MsgIcon::Critical},
};

constexpr LetterOutcome ReadDatOutcomes[] = {
    {'N', 1, "ReadDat NOT_OK erhalten", 52, MsgIcon::None},
    {'X', 2, "ReadDat NO_RAM erhalten", 53, MsgIcon::None},
    {'K', 4, "ReadDat WRONG_CMD erhalten", 54, MsgIcon::None},
    {0, 5, "ReadDat NO_CMD erhalten", 55, MsgIcon::None},
};

constexpr LetterOutcome IdentOutcomes[] = {
    {'N', 1, "Ident NOT_OK erhalten", 52, MsgIcon::None},
    {'X', 2, "Ident NO_RAM erhalten", 53, MsgIcon::None},
    {'K', 4, "Ident WRONG_CMD erhalten", 54, MsgIcon::None},
    {0, 5, "Ident NO_CMD erhalten", 55, MsgIcon::None},
};

const LetterOutcome &OutcomeFor(std::span<const LetterOutcome> table, QChar letter)
{
    for (const LetterOutcome &outcome : table) {
        if (outcome.letter != 0 && QLatin1Char(outcome.letter) == letter)
            return outcome;
    }
    return table.back();
}

// "<13><10>" style codes of the last two characters of a line.
QString LineEndCodes(const QString &text)
{
    const auto code = [&](qsizetype index) {
        return index >= 0 && index < text.size() ? QString::number(text.at(index).unicode()) : QString();
    };
    return QLatin1Char('<') + code(text.size() - 2) + QStringLiteral("><") + code(text.size() - 1) + QLatin1Char('>');
}

QString WithoutLastTwo(const QString &text)
{
    return text.left(std::max<qsizetype>(0, text.size() - 2));
}

} // namespace

ModuleTransfer::ModuleTransfer(AppContext &ctx, SerialPort &port, ModuleWindow &window, QObject *parent)
    : QObject(parent)
    , m_ctx(ctx)
    , m_port(port)
    , m_window(window)
{
    m_timer1.setInterval(AnswerTimeoutMs);
    connect(&m_timer1, &QTimer::timeout, this, &ModuleTransfer::Timer1_Timer);
    connect(&m_port, &SerialPort::OnComm, this, &ModuleTransfer::OnComm);
    // Connected before the window's own report of the lost device, so the
    // answer time-out is stopped before that message can let it fire.
    connect(&m_port, &SerialPort::lost, this, &ModuleTransfer::PortLost);
}

void ModuleTransfer::send(const QString &command)
{
    m_port.Output(command + m_ctx.CrLf);
}

void ModuleTransfer::debugTrace(const QString &text)
{
    if (!m_ctx.DebugMode)
        return;
    Trace(m_ctx, QStringLiteral("Trace %1 - %2").arg(m_traceCounter).arg(text));
    ++m_traceCounter;
}

void ModuleTransfer::InitInterface()
{
    send(BatteryCommand);
    // The module wakes up and answers meanwhile; its answer is not wanted.
    WaitBlocking(CommandWaitMs);
    global_io_mode = Wakeup;
    OnComm();
    while (m_port.InBufferCount() >= 1)
        m_port.Input();
}

void ModuleTransfer::BtnChkBat_Click()
{
    InitInterface();
    StartAnswerTimer();
    global_io_mode = ChkBat;
    send(BatteryCommand);
    WaitHandlingEvents(CommandWaitMs);
}

void ModuleTransfer::BtnDelRam_Click()
{
    if (m_ctx.messages().show(m_ctx.Text(73), MsgButtons::YesNoDefaultNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    InitInterface();
    global_io_mode = DelRam;
    send(ClearCommand);
    StartAnswerTimer();
    WaitHandlingEvents(CommandWaitMs);
}

void ModuleTransfer::BtnRdData_Click()
{
    // An empty list (a read that got no answer) is nothing to save. As at
    // the exit, the user may also keep the values and not read.
    if (!global_Saved && m_window.holdsValues()) {
        switch (m_ctx.messages().show(m_ctx.Text(75), MsgButtons::SaveDiscardCancel, MsgIcon::Question)) {
        case MsgAnswer::Save:
            if (const SaveResult saved = m_window.saveValues(); !saved) {
                ReportSaveFailure(m_ctx, saved);
                return;
            }
            break;
        case MsgAnswer::Discard:
            break;
        default:
            return;
        }
    }
    m_window.setStopVisible(true);
    m_window.clearValueList();
    global_Saved = false;
    m_window.DisableAll();
    m_window.setBusy(true);
    m_window.setProgressRange(0, LastAddress);
    // Answers of an earlier read must never stand in for addresses not read now.
    global_rcv_data.fill(QString());

    Trace(m_ctx, QStringLiteral("Speichermudul einlesen - Vor InitInterface"));
    InitInterface();
    Trace(m_ctx, QStringLiteral("Speichermudul einlesen - Nach InitInterface"));
    global_io_mode = ReadDat;
    send(ReadFirstCommand);
    StartAnswerTimer();
    WaitHandlingEvents(CommandWaitMs);
}

void ModuleTransfer::cmdStopRead_Click()
{
    global_adr_cnt = LastAddress;
}

void ModuleTransfer::BtnTest_Click()
{
    global_io_mode = IoCheck;
    send(BatteryCommand);
    StartAnswerTimer();
}

void ModuleTransfer::BtnReadKennung_Click()
{
    m_window.setBusy(true);
    global_io_mode = Ident;
    send(ReadFirstCommand);
    StartAnswerTimer();
}

// A command sent to a device that is lost (meanwhile, or still) gets no
// answer: the transfer ends at once instead of in a time-out.
void ModuleTransfer::StartAnswerTimer()
{
    if (m_port.PortOpen()) {
        m_portLost = false;
    } else if (m_portLost) {
        EndLostTransfer();
        return;
    }
    m_timer1.start();
}

void ModuleTransfer::ReadNxtByte()
{
    const QString command = ReadNextCommand + m_ctx.CrLf;
    debugTrace(QLatin1Char('>') + WithoutLastTwo(command) + LineEndCodes(command));
    m_port.Output(command);
    Trace(m_ctx, QStringLiteral("Speichermodul einlesen - ReadNxtByte"));
    StartAnswerTimer();
}

void ModuleTransfer::OnComm()
{
    if (m_port.CommEvent != 2)
        return;
    global_rcv_txt += m_port.Input();
    if (!global_rcv_txt.endsWith(QLatin1Char('\n')))
        return;
    debugTrace(QLatin1Char('<') + WithoutLastTwo(global_rcv_txt) + LineEndCodes(global_rcv_txt));
    AnalyzeString();
}

void ModuleTransfer::Timer1_Timer()
{
    m_timer1.stop();
    debugTrace(QStringLiteral("RCV Timer(1) overflow"));
    m_ctx.messages().show(m_ctx.Text(50), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error Message"));
    m_window.EnableAll();
    m_window.setBusy(false);
    m_window.setProgress(0);
    global_adr_cnt = 0;
}

// The device is gone and the port closed; the user hears that once, from the
// window, and not again as a time-out blaming the cable.
void ModuleTransfer::PortLost()
{
    m_portLost = true;
    if (!m_timer1.isActive())
        return; // idle, or a command on its way: StartAnswerTimer ends that
    m_timer1.stop();
    EndLostTransfer();
}

void ModuleTransfer::EndLostTransfer()
{
    debugTrace(QStringLiteral("Port verloren"));
    Trace(m_ctx, QStringLiteral("Sub frmMain.MSComm1: Gerät verloren, Übertragung beendet"));
    m_window.EnableAll();
    m_window.setBusy(false);
    m_window.setProgress(0);
    global_adr_cnt = 0;
    Q_EMIT transferInterrupted();
}

void ModuleTransfer::AnalyzeString()
{
    Trace(m_ctx, QStringLiteral("Sub frmMain.AnalyzeString aufgerufen"));
    const QString line = global_rcv_txt;
    const QChar letter = line.size() >= 2 ? line.at(1) : QChar();
    QString dump;
    if (!m_ctx.DebugFilePath.isEmpty()) {
        for (const QChar c : line)
            dump += QString::number(c.unicode()) + QLatin1Char(' ');
    }
    Trace(m_ctx, QStringLiteral("frmMain.AnalyzeString - Input-String von Schnittstelle:") + dump);
    global_rcv_txt.clear();

    m_timer1.stop();
    switch (global_io_mode) {
    case DelRam:
        reportLetter(DelRamOutcomes, letter);
        break;
    case ChkBat:
        reportLetter(ChkBatOutcomes, letter);
        break;
    case IoCheck:
        reportLetter(IoCheckOutcomes, letter);
        break;
    case ReadDat:
        analyzeReadDat(letter, line);
        break;
    case Ident:
        analyzeIdent(letter, line);
        break;
    default:
        break; // the wake-up answer is not wanted
    }
}

void ModuleTransfer::reportLetter(std::span<const LetterOutcome> outcomes, QChar letter)
{
    const LetterOutcome &outcome = OutcomeFor(outcomes, letter);
    global_result = outcome.result;
    debugTrace(QLatin1String(outcome.trace));
    m_ctx.messages().show(m_ctx.Text(outcome.text), MsgButtons::Ok, outcome.icon);
}

void ModuleTransfer::identifyDevice()
{
    m_ctx.TAVO_device = GetTavoRamDevice(m_ctx, m_identAnswers[0], m_identAnswers[1], m_identAnswers[2]);
    const TavoDevice *device = SelectedDevice(m_ctx);
    m_window.setStatusPanel(4, device ? device->DevName : QString());
    const qint16 count = device ? device->DevCount : 0;
    m_window.setStatusPanel(5, count == 0 ? QString() : QString::number(count));
}

void ModuleTransfer::endFailedTransfer()
{
    m_window.EnableAll();
    m_window.setBusy(false);
    m_window.setProgress(0);
    global_adr_cnt = 0;
}

void ModuleTransfer::analyzeReadDat(QChar letter, const QString &line)
{
    if (letter != DataLetter) {
        endFailedTransfer();
        global_Saved = true;
        reportLetter(ReadDatOutcomes, letter);
        return;
    }
    global_result = 0;
    const int address = std::clamp<int>(global_adr_cnt, 0, LastAddress);
    global_rcv_data[static_cast<size_t>(address)] = line;
    if (address >= 2 && address <= 4) {
        m_identAnswers[address - 2] = line;
        if (address == 4)
            identifyDevice();
    }
    if (const TavoDevice *device = SelectedDevice(m_ctx); device && device->DevCount > 0) {
        const double share = double(address) / ModuleSize * device->DevCount;
        m_window.setStatusPanel(6, QString::number(qint64(std::nearbyint(share))));
    }
    m_window.setProgress(address);
    global_adr_cnt = static_cast<qint16>(address + 1);
    if (global_adr_cnt != ModuleSize) {
        debugTrace(QStringLiteral("ReadDat OK erhalten cnt: %1").arg(global_adr_cnt));
        ReadNxtByte();
        return;
    }

    global_adr_cnt = 0;
    // A cleared module is said to be empty rather than listed as values of 0.
    const bool empty = ImageHoldsNoValues(global_rcv_data);
    if (empty)
        m_ctx.messages().show(m_ctx.Text(ModuleEmptyText), MsgButtons::Ok, MsgIcon::Information);
    else
        m_ctx.messages().show(m_ctx.Text(58));
    m_window.setProgress(0);
    global_transfer_status = 1;
    m_window.setSaveEnabled(true);
    if (empty) {
        Trace(m_ctx, QStringLiteral("Speichermodul eingelesen - Speicher ist leer"));
        global_values.fill(MeasValue{});
        m_ctx.LastValueIndex = 0;
        m_window.appendValueLines({});
    } else {
        Trace(m_ctx, QStringLiteral("Speichermodul eingelesen - EvaluateData aufrufen"));
        if (const auto lines = EvaluateData(m_ctx, global_rcv_data, global_values))
            m_window.appendValueLines(*lines);
        Trace(m_ctx, QStringLiteral("Speichermodul eingelesen - EvaluateData beendet"));
    }
    m_window.EnableAll();
    // Nothing listed is nothing to save.
    global_Saved = empty;
    m_window.setBusy(false);
}

void ModuleTransfer::analyzeIdent(QChar letter, const QString &line)
{
    if (letter != DataLetter) {
        endFailedTransfer();
        reportLetter(IdentOutcomes, letter);
        return;
    }
    global_result = 0;
    const int address = std::clamp<int>(global_adr_cnt, 0, LastAddress);
    global_rcv_data[static_cast<size_t>(address)] = line;
    debugTrace(QStringLiteral("Ident OK erhalten"));
    if (address == 2 || address == 3)
        m_identAnswers[address - 2] = line;
    if (address != 4) {
        ReadNxtByte();
        global_adr_cnt = static_cast<qint16>(address + 1);
        return;
    }
    m_identAnswers[2] = line;
    identifyDevice();
    global_adr_cnt = 0;
    global_transfer_status = 1;
    m_window.setBusy(false);
    const TavoDevice *device = SelectedDevice(m_ctx);
    m_window.setDetectedDevice((device ? device->DevName : QString()) + m_ctx.CrLf + m_ctx.Text(62) + QLatin1Char(' ')
                               + QString::number(device ? device->DevCount : 0));
}
