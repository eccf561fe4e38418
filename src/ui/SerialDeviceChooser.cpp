// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialDeviceChooser.h"

#include "AppContext.h"
#include "PortMapping.h"
#include "SerialDeviceNames.h"
#include "WindowParts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>

#include <algorithm>

SerialDeviceChooser::SerialDeviceChooser(const AppContext &ctx, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_stableFolder(StableDeviceFolder)
{
    setObjectName(QStringLiteral("SerialDeviceChooser"));
    LblPortDeviceCaption = new QLabel(this);
    LblPortDeviceCaption->setObjectName(QStringLiteral("LblPortDeviceCaption"));
    LblPortDevice = new QLabel(this);
    LblPortDevice->setObjectName(QStringLiteral("LblPortDevice"));
    LblPortDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblPortDevice->setWordWrap(true);
    ComboDevice = new QComboBox(this);
    ComboDevice->setObjectName(QStringLiteral("ComboDevice"));
    ComboDevice->setEditable(true); // a device the system does not list can be typed
    ComboDevice->setInsertPolicy(QComboBox::NoInsert);
    ComboDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboDevice->setMinimumContentsLength(14);
    ComboDevice->lineEdit()->installEventFilter(this);
    BtnAssignDevice = new QPushButton(this);
    BtnAssignDevice->setObjectName(QStringLiteral("BtnAssignDevice"));
    BtnAssignDevice->setAutoDefault(false); // Enter in the dialog keeps meaning OK

    auto *device = new QHBoxLayout;
    device->addWidget(ComboDevice, 1);
    device->addWidget(BtnAssignDevice);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(LblPortDeviceCaption, 0, 0);
    m_grid->addWidget(LblPortDevice, 0, 1);
    m_grid->addLayout(device, 1, 1);
    m_grid->setColumnStretch(1, 1);

    connect(BtnAssignDevice, &QPushButton::clicked, this, &SerialDeviceChooser::BtnAssignDevice_Click);
    applyTexts();
    fillDeviceList();
    showPortDevice();
}

void SerialDeviceChooser::applyTexts()
{
    LblPortDeviceCaption->setText(Caption(m_ctx, 506, QStringLiteral("Serielles Gerät:")));
    BtnAssignDevice->setText(Caption(m_ctx, 507, QStringLiteral("Zuweisen")));
    const QString tip = Caption(m_ctx, 508, QStringLiteral("Welches serielle Gerät dieser Portname verwendet"));
    for (QWidget *widget : {static_cast<QWidget *>(LblPortDeviceCaption), static_cast<QWidget *>(LblPortDevice),
                            static_cast<QWidget *>(ComboDevice), static_cast<QWidget *>(BtnAssignDevice)})
        widget->setToolTip(tip);
}

void SerialDeviceChooser::alignCaptionColumn(QGridLayout *ownerGrid, const QList<QWidget *> &ownerCaptions)
{
    int width = LblPortDeviceCaption->sizeHint().width();
    for (const QWidget *caption : ownerCaptions)
        width = std::max(width, caption->sizeHint().width());
    ownerGrid->setColumnMinimumWidth(0, width);
    m_grid->setColumnMinimumWidth(0, width);
    m_grid->setHorizontalSpacing(ownerGrid->horizontalSpacing());
}

void SerialDeviceChooser::setPortName(const QString &portName)
{
    m_portName = portName;
    showPortDevice();
}

void SerialDeviceChooser::showPortDevice()
{
    const int number = PortNumberOf(m_portName);
    const QString device = number > 0 ? SerialDeviceFor(m_ctx, number, DeviceReport::Silent) : QString();
    LblPortDevice->setText(device);
    ComboDevice->setEditText(device);
    ComboDevice->setEnabled(number > 0);
    BtnAssignDevice->setEnabled(number > 0);
}

void SerialDeviceChooser::fillDeviceList()
{
    const QString typed = ComboDevice->currentText();
    QStringList devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    ComboDevice->clear();
    for (const SerialDeviceName &device : OfferedSerialDevices(m_stableFolder, devices)) {
        ComboDevice->addItem(device.path);
        if (!device.target.isEmpty())
            ComboDevice->setItemData(ComboDevice->count() - 1, m_ctx.Text(845).arg(device.target), Qt::ToolTipRole);
    }
    ComboDevice->setEditText(typed);
}

void SerialDeviceChooser::BtnAssignDevice_Click()
{
    const int number = PortNumberOf(m_portName);
    if (number <= 0)
        return;
    // An empty text takes the assignment back to the default device.
    const bool assigned = AssignSerialDevice(m_ctx, number, ComboDevice->currentText());
    showPortDevice();
    if (assigned)
        emit deviceAssigned(m_portName);
}

bool SerialDeviceChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == ComboDevice->lineEdit()) {
        // Enter after typing a device assigns it instead of closing the dialog.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnAssignDevice->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SerialDeviceChooser::showEvent(QShowEvent *event)
{
    // An adapter may have been plugged in since the dialog was loaded.
    fillDeviceList();
    QWidget::showEvent(event);
}
