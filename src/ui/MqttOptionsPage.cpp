// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MqttOptionsPage.h"

#include "AppContext.h"
#include "BrokerAddress.h"
#include "MeasurementPublisher.h"
#include "OnlinePublishing.h"
#include "WindowParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A label text without its mnemonic and colon, for a message.
QString Bare(const QString &label)
{
    QString text = WithoutMnemonic(label);
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

MqttOptionsPage::MqttOptionsPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("MqttOptionsPage"));
    buildControls();
    applyTexts();
    load(ctx.Mqtt);
}

MqttOptionsPage::~MqttOptionsPage()
{
    delete m_test;
}

void MqttOptionsPage::buildControls()
{
    chkPublish = Named(new QCheckBox(this), QStringLiteral("chkPublish"));
    txtHost = Named(new QLineEdit(this), QStringLiteral("txtHost"));
    spnPort = Named(new QSpinBox(this), QStringLiteral("spnPort"));
    spnPort->setRange(1, 65535);
    txtClientId = Named(new QLineEdit(this), QStringLiteral("txtClientId"));
    txtTopicPrefix = Named(new QLineEdit(this), QStringLiteral("txtTopicPrefix"));
    txtUser = Named(new QLineEdit(this), QStringLiteral("txtUser"));
    txtPassword = Named(new QLineEdit(this), QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    chkTls = Named(new QCheckBox(this), QStringLiteral("chkTls"));
    txtCaFile = Named(new QLineEdit(this), QStringLiteral("txtCaFile"));
    cmdCaFile = Named(new QPushButton(this), QStringLiteral("cmdCaFile"));
    cmdTest = Named(new QPushButton(this), QStringLiteral("cmdTest"));
    cmdTest->setAutoDefault(false);
    cmdCaFile->setAutoDefault(false);
    lblTopic = Named(new QLabel(this), QStringLiteral("lblTopic"));
    lblTopic->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTopic->setWordWrap(true);
    lblTestResult = Named(new QLabel(this), QStringLiteral("lblTestResult"));
    lblTestResult->setWordWrap(true);
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const char *name, QWidget *field, QWidget *extra = nullptr) {
        auto *label = Named(new QLabel(this), QLatin1String(name));
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow("lblHost", txtHost);
    addRow("lblPort", spnPort);
    addRow("lblClientId", txtClientId);
    addRow("lblTopicPrefix", txtTopicPrefix);
    addRow("lblUser", txtUser);
    addRow("lblPassword", txtPassword);
    grid->addWidget(chkTls, row++, 1, 1, 2);
    addRow("lblCaFile", txtCaFile, cmdCaFile);
    grid->setColumnStretch(1, 1);

    auto *test = new QHBoxLayout;
    test->addWidget(cmdTest);
    test->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkPublish);
    layout->addLayout(grid);
    layout->addWidget(lblTopic);
    layout->addLayout(test);
    layout->addWidget(lblTestResult);
    layout->addStretch(1);

    connect(chkPublish, &QCheckBox::toggled, this, &MqttOptionsPage::updateEnabled);
    connect(chkTls, &QCheckBox::toggled, this, [this](bool on) {
        // The usual port of the other kind follows, a port of one's own stays.
        if (on && spnPort->value() == MqttSettings::DefaultPort)
            spnPort->setValue(MqttSettings::DefaultTlsPort);
        else if (!on && spnPort->value() == MqttSettings::DefaultTlsPort)
            spnPort->setValue(MqttSettings::DefaultPort);
        updateEnabled();
    });
    connect(txtTopicPrefix, &QLineEdit::textChanged, this, &MqttOptionsPage::updateTopic);
    connect(cmdTest, &QPushButton::clicked, this, &MqttOptionsPage::cmdTest_Click);
    connect(cmdCaFile, &QPushButton::clicked, this, &MqttOptionsPage::cmdCaFile_Click);
}

void MqttOptionsPage::applyTexts()
{
    chkPublish->setText(m_ctx.Text(891));
    const std::pair<const char *, int> labels[] = {{"lblHost", 892},     {"lblPort", 893}, {"lblClientId", 894},
                                                   {"lblTopicPrefix", 895}, {"lblUser", 896}, {"lblPassword", 897},
                                                   {"lblCaFile", 899}};
    for (const auto &[name, text] : labels)
        findChild<QLabel *>(QLatin1String(name))->setText(m_ctx.Text(text));
    chkTls->setText(m_ctx.Text(898));
    cmdCaFile->setText(m_ctx.Text(900));
    cmdTest->setText(m_ctx.Text(901));
}

void MqttOptionsPage::load(const MqttSettings &settings)
{
    chkPublish->setChecked(settings.enabled);
    txtHost->setText(settings.host);
    txtClientId->setText(settings.clientId);
    txtTopicPrefix->setText(settings.topicPrefix);
    txtUser->setText(settings.user);
    txtPassword->setText(settings.password);
    chkTls->setChecked(settings.tls);
    spnPort->setValue(settings.port);
    txtCaFile->setText(settings.caFile);
    lblTestResult->clear();
    updateEnabled();
    updateTopic();
}

MqttSettings MqttOptionsPage::settings() const
{
    MqttSettings settings;
    settings.enabled = chkPublish->isChecked();
    settings.host = txtHost->text().trimmed();
    settings.port = spnPort->value();
    settings.clientId = txtClientId->text().trimmed();
    settings.topicPrefix = txtTopicPrefix->text().trimmed();
    settings.user = txtUser->text();
    settings.password = txtPassword->text();
    settings.tls = chkTls->isChecked();
    settings.caFile = txtCaFile->text().trimmed();
    return settings;
}

void MqttOptionsPage::updateEnabled()
{
    const bool on = chkPublish->isChecked();
    for (QWidget *field : findChildren<QWidget *>()) {
        if (field != chkPublish && field != cmdTest && field != lblTestResult)
            field->setEnabled(on);
    }
    txtCaFile->setEnabled(on && chkTls->isChecked());
    cmdCaFile->setEnabled(on && chkTls->isChecked());
    findChild<QLabel *>(QStringLiteral("lblCaFile"))->setEnabled(on && chkTls->isChecked());
}

void MqttOptionsPage::updateTopic()
{
    const MeasurementTopics topics = TopicsFor(txtTopicPrefix->text(), PublishedInstrument(m_ctx), PublishedPort(m_ctx));
    lblTopic->setText(m_ctx.Text(910).arg(QString::fromUtf8(topics.value)));
}

void MqttOptionsPage::cmdTest_Click()
{
    if (m_test)
        return;
    const MqttSettings tried = settings();
    if (tried.host.isEmpty()) {
        lblTestResult->setText(m_ctx.Text(909).arg(Bare(m_ctx.Text(892))));
        txtHost->setEnabled(true);
        txtHost->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString broker = BrokerName(tried);
    lblTestResult->setText(m_ctx.Text(902).arg(broker));
    cmdTest->setEnabled(false);
    // No status topic: a test must not tell dashboards the bench came and went.
    m_test = new MqttClient(EndpointFor(tried, QByteArray()), this);
    connect(m_test, &MqttClient::stateChanged, this,
            [this, broker](MqttState state, MqttFailure failure, const QString &detail) {
                const QString outcome = MqttOutcomeText(m_ctx, state, failure, broker, detail);
                if (!outcome.isEmpty())
                    testEnded(outcome);
            });
    m_test->start();
}

void MqttOptionsPage::testEnded(const QString &text)
{
    lblTestResult->setText(text);
    cmdTest->setEnabled(true);
    if (m_test) {
        m_test->disconnect(this);
        m_test->finish(std::chrono::milliseconds(500)); // a polite goodbye to the broker
        m_test->deleteLater();
        m_test = nullptr;
    }
}

void MqttOptionsPage::cmdCaFile_Click()
{
    const QString start = txtCaFile->text().isEmpty() ? QString() : QFileInfo(txtCaFile->text()).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, m_ctx.Text(916), start, m_ctx.Text(917));
    if (!file.isEmpty())
        txtCaFile->setText(file);
}
