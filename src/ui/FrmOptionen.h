// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SerialDeviceChooser;
struct AppContext;
class FrmMain;

// The options dialog of the offline window: serial parameters (applied at
// once), unit and decimal mode of the value list, ELU parameters, the
// connection test and the device identification.
class FrmOptionen final : public QDialog
{
    Q_OBJECT
public:
    // Loads the dialog: captions, the stored choices and their effects (the
    // port is opened on the way).
    FrmOptionen(AppContext &ctx, FrmMain &main, QWidget *parent = nullptr);

    // The identified device, "name\r\ncount text" from the answer analysis.
    void showDetectedDevice(const QString &text);

    // Cancel: the serial choices go back to what they were at load, the port
    // is left as it is, and the dialog deletes itself (reloaded next time).
    void reject() override;

    // Pages
    QTabWidget *TabStrip1 = nullptr;
    QFrame *Frame2 = nullptr; // interface
    QFrame *Frame1 = nullptr; // units
    QFrame *Frame3 = nullptr; // instruments
    QFrame *Frame8 = nullptr; // ELU

    // Interface page
    QLabel *Label1 = nullptr;
    QComboBox *ComboCOM_Port = nullptr;
    SerialDeviceChooser *DeviceChooser = nullptr;
    // The controls of DeviceChooser
    QLabel *LblPortDeviceCaption = nullptr;
    QLabel *LblPortDevice = nullptr;
    QComboBox *ComboDevice = nullptr;
    QPushButton *BtnAssignDevice = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *ComboBaud = nullptr;
    QGroupBox *Frame5 = nullptr;
    QRadioButton *OptDataBit7 = nullptr;
    QRadioButton *OptDataBit8 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QRadioButton *OptStopBit1 = nullptr;
    QRadioButton *OptStopBit2 = nullptr;
    QPushButton *BtnTest = nullptr; // hidden until the options menu shows it
    QPushButton *BtnStd = nullptr;  // hidden until the options menu shows it

    // Units page
    QGroupBox *frmUnit = nullptr;
    QRadioButton *Option_MM = nullptr;
    QRadioButton *Option_M = nullptr;
    QRadioButton *Option_INCH = nullptr;
    QGroupBox *Frame6 = nullptr;
    QRadioButton *OptPunkt = nullptr;
    QRadioButton *OptKomma = nullptr;

    // Instruments page
    QPushButton *BtnReadKennung = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *LblDetectedDev = nullptr;

    // ELU page
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLineEdit *TxtAgg1Schwenk = nullptr;
    QLineEdit *TxtAgg1Neig = nullptr;
    QLineEdit *TxtAgg2Schwenk = nullptr;
    QLineEdit *TxtAgg2Neig = nullptr;
    QLineEdit *TxtAuftragNr = nullptr;
    QLineEdit *TxtProfilNr = nullptr;

    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    void ComboCOM_Port_Click();
    void ComboBaud_Click();
    void OptDataBit_Click(qint16 bits);
    void OptStopBit_Click(qint16 bits);
    void Unit_Click(qint16 unitsystem);
    void Decimal_Click(qint16 dezimalpunkt);
    void BtnStd_Click();
    void BtnTest_Click();
    void BtnReadKennung_Click();
    void BtnOK_Click();
    // Shows the current settings; run at creation and when the start shows
    // the kept dialog again.
    void Load();

Q_SIGNALS:
    // No usable port exists; the owner ends the program. Sent from the event
    // loop, so that an owner connecting after construction receives it.
    void noPortAtAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildInterfacePage();
    QWidget *buildUnitsPage();
    QWidget *buildInstrumentPage();
    QWidget *buildEluPage();
    void applyTexts();
    void setSerialControlsEnabled(bool enabled);
    // The ELU check on leaving an angle field; false when it was rejected.
    bool checkAngleField(QLineEdit *field);
    // The four angles as OK takes them; false (nothing taken) when one is not
    // a number or out of range.
    bool takeAngles();
    void showPortDevice();
    // The store maps portName to another device: the port in use opens it.
    void deviceAssigned(const QString &portName);

    AppContext &m_ctx;
    FrmMain &m_main;
    QGridLayout *m_interfaceGrid = nullptr;
    // The serial choices at load, for Cancel.
    qint16 m_BaudRate = 0;
    qint16 m_DataBits = 0;
    qint16 m_StopBits = 0;
    QString m_ComPort;
    bool m_checkingAngle = false;
};
