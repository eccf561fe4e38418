// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class MeasurementListView;
class QModelIndex;
class QItemSelection;

// What a screen reader sees of the measurement list: a list whose items are
// its lines, with the selected line and the one that has the focus, as Qt's
// own list views show it. The view tells the changes through these calls;
// each does nothing while no assistive technology listens.
void InstallMeasurementListAccessibility();
void AnnounceCurrentLine(MeasurementListView &view, const QModelIndex &current);
void AnnounceSelection(MeasurementListView &view, const QItemSelection &selected, const QItemSelection &deselected);
void AnnounceRowsInserted(MeasurementListView &view, int first, int last);
void AnnounceRowsRemoved(MeasurementListView &view, int first, int last);
void AnnounceReset(MeasurementListView &view);
