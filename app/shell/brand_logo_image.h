#pragma once
// The product logo as an image to paint: the logo that the server's branding
// names for the look in force, fetched over the network, or the built-in logo
// when there is none, while it loads and when it fails. The splash paints it
// in its glowing circle.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPainter;

// The image to show, kept up to date with the branding and the brightness in
// force at `context`. Views that paint the logo themselves hold one of these.
class BrandLogoImage : public QObject {
    Q_OBJECT
public:
    explicit BrandLogoImage(QWidget* context);

    // Never null: the downloaded logo, else the built-in one.
    QImage image() const;
    bool isBuiltIn() const { return m_image.isNull(); }
    // The web address asked for (empty when the built-in logo is in use).
    QString address() const { return m_address; }

    // The built-in logo ("assets/images/logo.png").
    static QImage builtInLogo();
    // Only web addresses are loaded; anything else shows the built-in logo.
    static bool isWebAddress(const QString& address);

    // Draws `image` filling `target` and cropped (cover), clipped to the circle
    // inscribed in `target` when `circular`.
    static void paint(QPainter& p, const QRectF& target, const QImage& image, bool circular);

    // Re-reads the address (on a change of the branding or of the look).
    void refresh();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(QString address);
    QPointer<QWidget> m_context;
    QString m_address;
    QImage m_image;
};
