// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal windows a test runs into: every few milliseconds the
// active modal window is handed to act(), which closes it as a user would.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget *)> act)
        : m_act(std::move(act))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
                m_act(modal);
        });
        m_timer.start();
    }

private:
    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
};
