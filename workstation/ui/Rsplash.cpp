/*
 * Implements a frameless splash widget that deletes itself when closed, whether by its timer or by
 * a mouse press.
 */
#include "Rsplash.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

Rsplash::Rsplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Rsplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *product = new QLabel(QStringLiteral("QuorCORVA"), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto *release =
        new QLabel(QStringLiteral("Release %1").arg(QCoreApplication::applicationVersion()), this);
    release->setAlignment(Qt::AlignCenter);
    layout->addWidget(product);
    layout->addWidget(release);
    resize(360, 180);
    // The splash closes by itself after this long, or at the first click.
    constexpr int kShownMs = 1500;
    // The timer is tied to the widget, so it never fires after a click has already closed and
    // deleted the splash.
    QTimer::singleShot(kShownMs, this, &QWidget::close);
}

void Rsplash::mousePressEvent(QMouseEvent *)
{
    close();
}
