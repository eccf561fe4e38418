// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
struct AppContext;

// Shows the serial device a port name ("COMn") maps to and lets the user
// assign another one: one of the devices the system reports, or a typed path.
// The assignment is stored at once; the owner decides whether a port in use
// has to be opened again.
class SerialDeviceChooser final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialDeviceChooser)

public:
    explicit SerialDeviceChooser(const AppContext &ctx, QWidget *parent = nullptr);

    // The port name whose device is shown; a name without a port number
    // (none chosen) shows nothing and disables the choice.
    void setPortName(const QString &portName);
    QString portName() const { return m_portName; }

    // The devices the system reports now, stable adapter names first; a typed
    // text is kept.
    void fillDeviceList();
    // Tests show their own folder of stable names.
    void setStableDeviceFolder(const QString &folder) { m_stableFolder = folder; }

    // Lines the caption column up with column 0 of the owner's grid, whose
    // captions are given; call once the texts are set.
    void alignCaptionColumn(QGridLayout *ownerGrid, const QList<QWidget *> &ownerCaptions);

    QLabel *LblPortDeviceCaption = nullptr;
    QLabel *LblPortDevice = nullptr;
    QComboBox *ComboDevice = nullptr;
    QPushButton *BtnAssignDevice = nullptr;

    void BtnAssignDevice_Click();

Q_SIGNALS:
    // The store now maps portName to another device.
    void deviceAssigned(const QString &portName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyTexts();
    void showPortDevice();

    const AppContext &m_ctx;
    QGridLayout *m_grid = nullptr;
    QString m_portName;
    QString m_stableFolder;
};
