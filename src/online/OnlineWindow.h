#pragma once

#include <QString>

// What the telegram receiver drives on the online window. The window
// implements it; tests record it.
class OnlineWindow
{
public:
    virtual ~OnlineWindow() = default;

    // Shows a value text in txtAnzeige and in the large display.
    virtual void showValue(const QString &valueText) = 0;
    // True while mnuSend is checked (values go out as keystrokes).
    virtual bool sendMode() const = 0;
    // Types a value text into the foreground application. False when it
    // could not: keystroke output is off then and the value is to be listed.
    virtual bool sendValueAsKeys(const QString &valueText) = 0;
    // Adds a line to lstMesswerte and selects it.
    virtual void appendListLine(const QString &line) = 0;
    // Text of StatusBar1 panel 5 (the measurement counter).
    virtual void setCounterPanel(const QString &text) = 0;
    // Caption of the ZERO button cmdControl(9).
    virtual QString zeroCaption() const = 0;
    virtual void setZeroCaption(const QString &caption) = 0;
    // Caption of the OFF button cmdControl(4).
    virtual void setOffCaption(const QString &caption) = 0;
    // Caption of the firmware line lblOnline(5).
    virtual void setFirmwareCaption(const QString &caption) = 0;
    // Runs the control-button handler as if cmdControl(index) was clicked.
    virtual void controlClick(int index) = 0;
    // Lets pending user-interface events run.
    virtual void processEvents() = 0;
    // Writes text to the online port, one byte per character.
    virtual void writeToPort(const QString &text) = 0;
};
