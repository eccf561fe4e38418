// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextLinesOptionsPage.h"

#include "AppContext.h"
#include "PortSettings.h"
#include "TextLineExpression.h"
#include "TextLineFraming.h"
#include "TextLinePresets.h"
#include "TextLinePreview.h"
#include "WindowParts.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The port settings instruments of this kind use most.
const QStringList CommonPortSettings = {
    QStringLiteral("9600,n,8,1"), QStringLiteral("4800,n,8,1"), QStringLiteral("2400,n,8,1"),
    QStringLiteral("1200,n,8,1"), QStringLiteral("19200,n,8,1"), QStringLiteral("9600,n,7,2"),
    QStringLiteral("4800,n,7,2"), QStringLiteral("2400,n,7,2"), QStringLiteral("1200,n,7,2"),
    QStringLiteral("9600,e,7,1"), QStringLiteral("2400,e,7,1")};

// Written as escapes, so an end character or a line with control characters can be typed.
constexpr int EndCharacterLength = 4;
constexpr qsizetype SampleLength = 4 * TextLineFraming::MaxLineLength;
constexpr int UnitLength = 20;
constexpr double FactorLimit = 1e6;
constexpr int FactorDecimals = 6;

// Room for an expression of the usual length without scrolling.
constexpr int PatternWidthInCharacters = 52;

// A factor as short as it reads: 1, 25.4, 0.001 rather than 1.000000.
class FactorSpinBox final : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double value) const override
    {
        QString text = locale().toString(value, 'f', QLocale::FloatingPointShortest);
        text.remove(locale().groupSeparator());
        return text;
    }
};

// "Invalid value: Port settings: 9600,q"
QString InvalidValueText(const AppContext &ctx, int labelText, const QString &value)
{
    QString label = WithoutMnemonic(ctx.Text(labelText)).trimmed();
    if (!label.endsWith(QLatin1Char(':')))
        label += QLatin1Char(':');
    return ctx.Text(879) + QLatin1Char(' ') + label + QLatin1Char(' ') + value;
}

} // namespace

TextLinesOptionsPage::TextLinesOptionsPage(AppContext &ctx, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("TextLinesOptionsPage"));
    buildControls();
    applyTexts();
    load(ctx.TextLines);
}

void TextLinesOptionsPage::buildControls()
{
    cboPreset = Named(new QComboBox(this), QStringLiteral("cboPreset"));
    spnField = Named(new QSpinBox(this), QStringLiteral("spnField"));
    spnField->setRange(1, TextLineSettings::MaxField);
    txtPattern = Named(new QLineEdit(this), QStringLiteral("txtPattern"));
    // An expression is read character by character: a fixed pitch helps.
    txtPattern->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtPattern->setMinimumWidth(txtPattern->fontMetrics().horizontalAdvance(QLatin1Char('x')) * PatternWidthInCharacters);
    cboLineEnd = Named(new QComboBox(this), QStringLiteral("cboLineEnd"));
    txtEndCharacter = Named(new QLineEdit(this), QStringLiteral("txtEndCharacter"));
    txtEndCharacter->setMaxLength(EndCharacterLength);
    txtEndCharacter->setMaximumWidth(txtEndCharacter->fontMetrics().horizontalAdvance(QStringLiteral("\\x00")) * 2);
    cboDecimalMark = Named(new QComboBox(this), QStringLiteral("cboDecimalMark"));
    spnFactor = Named(new FactorSpinBox(this), QStringLiteral("spnFactor"));
    spnFactor->setRange(-FactorLimit, FactorLimit);
    spnFactor->setDecimals(FactorDecimals);
    txtUnit = Named(new QLineEdit(this), QStringLiteral("txtUnit"));
    txtUnit->setMaxLength(UnitLength);
    cboPortSettings = Named(new QComboBox(this), QStringLiteral("cboPortSettings"));
    cboPortSettings->setEditable(true);
    cboPortSettings->setInsertPolicy(QComboBox::NoInsert);
    cboPortSettings->addItems(CommonPortSettings);
    txtRequest = Named(new QLineEdit(this), QStringLiteral("txtRequest"));
    txtRequest->setPlaceholderText(QStringLiteral("\\r \\n \\t \\xHH"));
    spnRequestInterval = Named(new QSpinBox(this), QStringLiteral("spnRequestInterval"));
    spnRequestInterval->setRange(0, TextLineSettings::MaxRequestIntervalSeconds);
    cboSample = Named(new QComboBox(this), QStringLiteral("cboSample"));
    cboSample->setEditable(true);
    cboSample->setInsertPolicy(QComboBox::NoInsert);
    cboSample->lineEdit()->setMaxLength(int(SampleLength));
    cboSample->setFont(txtPattern->font());
    cboSample->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboSample->setMinimumContentsLength(24);
    lblPreview = Named(new QLabel(this), QStringLiteral("lblPreview"));
    lblPreview->setWordWrap(true);
    lblPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPreview->setMinimumHeight(2 * lblPreview->fontMetrics().lineSpacing());
    lblPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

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
    addRow("lblPreset", cboPreset);
    addRow("lblField", spnField);
    addRow("lblPattern", txtPattern);
    addRow("lblLineEnd", cboLineEnd, txtEndCharacter);
    addRow("lblDecimalMark", cboDecimalMark);
    addRow("lblFactor", spnFactor);
    addRow("lblUnit", txtUnit);
    addRow("lblPortSettings", cboPortSettings);
    addRow("lblRequest", txtRequest);
    addRow("lblRequestInterval", spnRequestInterval);
    addRow("lblSample", cboSample);
    grid->addWidget(lblPreview, row, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Numbers and short choices need no full width.
    for (QWidget *narrow : {static_cast<QWidget *>(spnField), static_cast<QWidget *>(spnFactor),
                            static_cast<QWidget *>(spnRequestInterval), static_cast<QWidget *>(txtUnit)})
        grid->setAlignment(narrow, Qt::AlignLeft);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(cboPreset, &QComboBox::activated, this, &TextLinesOptionsPage::presetChosen);
    connect(spnField, &QSpinBox::valueChanged, this, &TextLinesOptionsPage::presetChosen);
    connect(txtPattern, &QLineEdit::textEdited, this, &TextLinesOptionsPage::patternEdited);
    connect(txtPattern, &QLineEdit::textChanged, this, &TextLinesOptionsPage::updatePreview);
    connect(cboLineEnd, &QComboBox::currentIndexChanged, this, &TextLinesOptionsPage::updateEnabled);
    connect(cboDecimalMark, &QComboBox::currentIndexChanged, this, &TextLinesOptionsPage::updatePreview);
    connect(spnFactor, &QDoubleSpinBox::valueChanged, this, &TextLinesOptionsPage::updatePreview);
    connect(spnFactor, &QDoubleSpinBox::editingFinished, this, [this] {
        if (spnFactor->value() == 0) // every value would read 0
            spnFactor->setValue(1);
    });
    connect(txtUnit, &QLineEdit::textChanged, this, &TextLinesOptionsPage::updatePreview);
    connect(cboPortSettings, &QComboBox::currentTextChanged, this,
            [this] { emit portSettingsChanged(portSettings()); });
    connect(txtRequest, &QLineEdit::textChanged, this, &TextLinesOptionsPage::updateEnabled);
    connect(cboSample, &QComboBox::currentTextChanged, this, &TextLinesOptionsPage::updatePreview);
}

void TextLinesOptionsPage::applyTexts()
{
    const std::pair<const char *, int> labels[] = {
        {"lblPreset", TextLineText::Preset},
        {"lblField", TextLineText::FieldNumber},
        {"lblPattern", TextLineText::Expression},
        {"lblLineEnd", TextLineText::LineEnd},
        {"lblDecimalMark", TextLineText::DecimalMark},
        {"lblFactor", TextLineText::Factor},
        {"lblUnit", TextLineText::Unit},
        {"lblPortSettings", 624},
        {"lblRequest", TextLineText::Request},
        {"lblRequestInterval", TextLineText::RequestInterval},
        {"lblSample", TextLineText::SampleLine},
    };
    for (const auto &[name, text] : labels)
        findChild<QLabel *>(QLatin1String(name))->setText(m_ctx.Text(text));

    for (const TextLinePreset &preset : TextLinePresets()) {
        QString name = m_ctx.Text(preset.nameText);
        if (preset.hasField())
            name = name.arg(QLatin1Char(preset.separator));
        cboPreset->addItem(name, QLatin1String(preset.name));
    }
    cboLineEnd->addItem(QStringLiteral("CR"), int(LineEnd::Cr));
    cboLineEnd->addItem(QStringLiteral("LF"), int(LineEnd::Lf));
    cboLineEnd->addItem(QStringLiteral("CR LF"), int(LineEnd::CrLf));
    cboLineEnd->addItem(m_ctx.Text(TextLineText::OtherCharacter), int(LineEnd::Character));
    txtEndCharacter->setAccessibleName(m_ctx.Text(TextLineText::OtherCharacter));
    cboDecimalMark->addItem(m_ctx.Text(34), int(DecimalMark::Point));
    cboDecimalMark->addItem(m_ctx.Text(35), int(DecimalMark::Comma));
    cboDecimalMark->addItem(m_ctx.Text(TextLineText::EitherMark), int(DecimalMark::Either));
}

void TextLinesOptionsPage::load(const TextLineSettings &settings)
{
    const QSignalBlocker blockField(spnField);
    cboPreset->setCurrentIndex(cboPreset->findData(settings.preset));
    spnField->setValue(settings.field);
    txtPattern->setText(settings.pattern);
    txtPattern->setCursorPosition(0); // an expression is read from its start
    cboLineEnd->setCurrentIndex(cboLineEnd->findData(int(settings.lineEnd)));
    txtEndCharacter->setText(settings.lineEnd == LineEnd::Character ? EscapeText(QString(settings.endCharacter))
                                                                     : QString());
    cboDecimalMark->setCurrentIndex(cboDecimalMark->findData(int(settings.decimalMark)));
    spnFactor->setValue(settings.factor);
    txtUnit->setText(settings.unit);
    cboPortSettings->setCurrentText(settings.portSettings);
    txtRequest->setText(settings.request);
    spnRequestInterval->setValue(settings.requestInterval);
    cboSample->setCurrentText(EscapeText(TextLinePresetSample(settings.preset, settings.field)));
    updateEnabled();
    updatePreview();
}

TextLineSettings TextLinesOptionsPage::settings() const
{
    TextLineSettings settings;
    settings.preset = cboPreset->currentIndex() < 0 ? QString() : cboPreset->currentData().toString();
    settings.field = spnField->value();
    settings.pattern = txtPattern->text();
    settings.lineEnd = LineEnd(cboLineEnd->currentData().toInt());
    if (settings.lineEnd == LineEnd::Character) {
        if (const auto end = ParseLineEnd(txtEndCharacter->text())) {
            settings.lineEnd = end->first;
            settings.endCharacter = end->second;
        }
    }
    settings.decimalMark = DecimalMark(cboDecimalMark->currentData().toInt());
    settings.factor = spnFactor->value() == 0 ? 1 : spnFactor->value();
    settings.unit = txtUnit->text().trimmed();
    settings.portSettings = portSettings();
    settings.request = txtRequest->text();
    settings.requestInterval = spnRequestInterval->value();
    return settings;
}

QString TextLinesOptionsPage::portSettings() const
{
    return cboPortSettings->currentText().trimmed();
}

QWidget *TextLinesOptionsPage::problemField() const
{
    if (!TextLineExpression(txtPattern->text()).isValid())
        return txtPattern;
    if (LineEnd(cboLineEnd->currentData().toInt()) == LineEnd::Character && !ParseLineEnd(txtEndCharacter->text()))
        return txtEndCharacter;
    if (!ParsePortSettings(portSettings()))
        return cboPortSettings;
    return nullptr;
}

QString TextLinesOptionsPage::problem() const
{
    const QWidget *field = problemField();
    if (field == txtPattern)
        return PreviewTextLine(m_ctx, settings(), QString()).text;
    if (field == txtEndCharacter)
        return InvalidValueText(m_ctx, TextLineText::LineEnd, txtEndCharacter->text());
    if (field == cboPortSettings)
        return InvalidValueText(m_ctx, 624, portSettings());
    return QString();
}

void TextLinesOptionsPage::showProblem()
{
    QWidget *field = problemField();
    if (!field)
        return;
    ShowPanelText(lblPreview, problem(), true);
    field->setFocus(Qt::OtherFocusReason);
    if (field == txtPattern) {
        const TextLineExpression expression(txtPattern->text());
        if (expression.problem() == TextLineExpression::Problem::Syntax)
            txtPattern->setCursorPosition(int(expression.errorPosition() - 1));
    }
}

void TextLinesOptionsPage::setRecentLines(const QStringList &lines)
{
    const QString typed = cboSample->currentText();
    const QSignalBlocker block(cboSample);
    cboSample->clear();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        cboSample->addItem(EscapeText(*line));
    cboSample->setCurrentText(typed);
}

void TextLinesOptionsPage::presetChosen()
{
    if (cboPreset->currentIndex() < 0)
        return;
    const QString name = cboPreset->currentData().toString();
    txtPattern->setText(TextLinePresetExpression(name, spnField->value()));
    txtPattern->setCursorPosition(0);
    cboSample->setCurrentText(EscapeText(TextLinePresetSample(name, spnField->value())));
    updateEnabled();
}

// An expression changed by hand is the user's own: no preset shows it.
void TextLinesOptionsPage::patternEdited()
{
    if (cboPreset->currentIndex() < 0)
        return;
    if (txtPattern->text() != TextLinePresetExpression(cboPreset->currentData().toString(), spnField->value())) {
        cboPreset->setCurrentIndex(-1);
        updateEnabled();
    }
}

void TextLinesOptionsPage::updateEnabled()
{
    const TextLinePreset *preset = FindTextLinePreset(cboPreset->currentData().toString());
    const bool field = cboPreset->currentIndex() >= 0 && preset && preset->hasField();
    spnField->setEnabled(field);
    findChild<QLabel *>(QStringLiteral("lblField"))->setEnabled(field);
    txtEndCharacter->setEnabled(LineEnd(cboLineEnd->currentData().toInt()) == LineEnd::Character);
    const bool asking = !txtRequest->text().isEmpty();
    spnRequestInterval->setEnabled(asking);
    findChild<QLabel *>(QStringLiteral("lblRequestInterval"))->setEnabled(asking);
}

void TextLinesOptionsPage::updatePreview()
{
    const TextLinePreview preview = PreviewTextLine(m_ctx, settings(), ResolveEscapes(cboSample->currentText()));
    ShowPanelText(lblPreview, preview.text, !preview.readsValue);
}
