#include "PlaceholderMainWindow.h"

#include <QCloseEvent>
#include <QLabel>

PlaceholderMainWindow::PlaceholderMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMDIFrame"));
    auto *area = new QLabel(this);
    area->setAlignment(Qt::AlignCenter);
    area->setText(QStringLiteral("Not connected"));
    setCentralWidget(area);
}

void PlaceholderMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    if (onCloseRequested)
        onCloseRequested();
}
