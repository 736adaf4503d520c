#pragma once
// Pieces of the support report screens: the type, status and picture chips
// of a report, and its screenshot (a card-wide picture that opens a
// full-screen preview, and the preview page itself). A screenshot loads only
// from http(s) or a data: URL, never with the session's token.

#include "content/domain/report_records.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace ui {
class Badge;
}

namespace content {

ui::Badge* reportTypeChip(const ReportItem& report, const QWidget* context);
ui::Badge* reportStatusChip(const QString& status, const QWidget* context);
ui::Badge* reportImageChip(const QWidget* context);
// A tinted mark with an icon ("Assigned to …", "ETA …").
ui::Badge* reportMark(const QString& text, const QString& icon, const QColor& color);

// A screenshot loaded from a resolved address: the picture while it loads
// and once it has, or `failedText` in a grey box when it cannot be loaded.
class ScreenshotView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    ScreenshotView(const QString& url, Fit fit, const QString& failedText, QWidget* parent = nullptr);
    bool isLoaded() const { return !m_image.isNull(); }
    bool hasFailed() const { return m_failed; }
    // Contain: the zoom (0.5 to 4) and the pan.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void take(const QString& url, bool ok);
    QString m_url;
    Fit m_fit;
    QString m_failedText;
    QImage m_image;
    bool m_failed = false;
    qreal m_zoom = 1;
    QPointF m_pan;
    QPointF m_pressAt;
    bool m_dragged = false;
};

// The full-screen preview of a screenshot: black, with its own back bar.
QWidget* screenshotPreviewPage(const QString& url);

}  // namespace content
