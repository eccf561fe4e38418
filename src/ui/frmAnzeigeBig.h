#pragma once

#include <QWidget>

class QLabel;

// The large display: the current value in type readable across a room.
class frmAnzeigeBig final : public QWidget
{
    Q_OBJECT
public:
    explicit frmAnzeigeBig(QWidget *parent = nullptr);

    // Puts the window above the online window, or below it when above would
    // leave the screen; caption and text as given.
    void placeBeside(const QWidget &online, const QString &caption, const QString &valueText);

    QLabel *lblAnzeigeBig = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitFont();
};
