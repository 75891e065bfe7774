#pragma once

#include <QWidget>

// The splash window: product name and release; it closes itself after 1500 ms
// or when clicked.
class Rsplash : public QWidget
{
    Q_OBJECT
public:
    explicit Rsplash(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
