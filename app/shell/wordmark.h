#pragma once
// The two-span wordmark: "Velo" in the primary text colour followed by
// "rane" in the accent colour, on one line.

#include <QWidget>

class Wordmark : public QWidget {
    Q_OBJECT
public:
    explicit Wordmark(qreal px, int weight = 900, QWidget* parent = nullptr);
    void setPixelSize(qreal px);
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont wordFont() const;
    qreal m_px;
    int m_weight;
};
