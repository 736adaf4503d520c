#pragma once
// The product logo: the one the server's branding names for the look in
// force, fetched over the web, or the built-in logo while it loads, when it
// fails and when there is none. Callers show it in a circle (the logo fills
// its box and is cut to a circle by default).

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class DynamicBrandLogo : public QWidget {
    Q_OBJECT
public:
    DynamicBrandLogo(qreal width, qreal height, QWidget* parent = nullptr);

    // Cut to a circle (default) or drawn square.
    void setCircular(bool circular);
    // The address in use (empty for the built-in logo) and whether the
    // downloaded logo is what is drawn.
    QString logoUrl() const { return m_url; }
    bool showsDownloadedLogo() const { return !m_image.isNull(); }

    // The web address to load for a branding address, or empty for the
    // built-in logo: only http:// and https:// addresses are loaded.
    static QString effectiveAddress(const QString& brandingUrl);
    // The built-in logo at `size` logical pixels.
    static QPixmap builtInLogo(QSize size, qreal dpr);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QSize m_size;
    bool m_circular = true;
    QString m_url;
    QImage m_image;
    QPixmap m_scaled;
    QPixmap m_fallback;
};

// The two-span wordmark: "Velo" in the primary text colour, "rane" in the
// accent colour, on one line; drawn smaller as a whole when the space is short.
class Wordmark : public QWidget {
    Q_OBJECT
public:
    explicit Wordmark(qreal px, int weight = 800, qreal letterSpacing = -0.3, QWidget* parent = nullptr);
    void setTextSize(qreal px);
    QString text() const { return QStringLiteral("Velorane"); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_px;
    int m_weight;
    qreal m_spacing;
};
