// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TextLineSettings.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
struct AppContext;

// The page of the online options for instruments that send a line of text
// per value: how the lines end, the expression that finds the value and
// unit (filled from a preset or written by the user), decimal mark, factor,
// unit, port settings, how the instrument is asked, and a preview of what a
// sample line or a line received lately would give.
class TextLinesOptionsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextLinesOptionsPage)

public:
    TextLinesOptionsPage(AppContext &ctx, QWidget *parent = nullptr);

    QComboBox *cboPreset = nullptr;
    QSpinBox *spnField = nullptr;
    QLineEdit *txtPattern = nullptr;
    QComboBox *cboLineEnd = nullptr;
    QLineEdit *txtEndCharacter = nullptr;
    QComboBox *cboDecimalMark = nullptr;
    QDoubleSpinBox *spnFactor = nullptr;
    QLineEdit *txtUnit = nullptr;
    QComboBox *cboPortSettings = nullptr;
    QLineEdit *txtRequest = nullptr;
    QSpinBox *spnRequestInterval = nullptr;
    QComboBox *cboSample = nullptr;
    QLabel *lblPreview = nullptr;

    void load(const TextLineSettings &settings);
    // The settings as the page shows them; usable only when problem() is empty.
    TextLineSettings settings() const;
    QString portSettings() const;
    // Why the settings cannot be used (an invalid expression, end character or
    // port settings), or "".
    QString problem() const;
    // Shows the problem in the preview and puts the focus on its field.
    void showProblem();
    // The lines received lately (oldest first), offered as sample lines.
    void setRecentLines(const QStringList &lines);

Q_SIGNALS:
    void portSettingsChanged(const QString &portSettings);

private:
    void buildControls();
    void applyTexts();
    // Fills the expression and the sample line from the preset and field shown.
    void presetChosen();
    void patternEdited();
    void updateEnabled();
    void updatePreview();
    QWidget *problemField() const;

    AppContext &m_ctx;
};
