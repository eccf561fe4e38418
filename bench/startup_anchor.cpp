// SPDX-FileCopyrightText: 2026 Tavo Connect developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The anchor of the start-up bench: a bare main window with a list, no more.
#include "FirstPaint.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WatchFirstPaint(app);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Anchor"));
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("00001 +0012.34 mm 2026-03-08 16:06:09"),
                    QStringLiteral("00002 +0012.35 mm 2026-03-08 16:06:10")});
    window.setCentralWidget(list);
    window.show();
    return app.exec();
}
