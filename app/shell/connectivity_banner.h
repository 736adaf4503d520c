#pragma once
// The status strip over everything the root navigator shows: amber while the
// service cannot be reached, blue while queued changes are being sent, violet
// while changes wait to be sent; nothing otherwise. It follows the
// connectivity and outbox state and never acts: taps go through it.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;

class ConnectivityBanner : public QWidget {
    Q_OBJECT
public:
    struct BannerData {
        QString message;
        QRgb color;
        QString icon;
        bool showSpinner;
        bool operator==(const BannerData&) const = default;
    };

    // Offline first, then syncing, then changes waiting; none when all is sent.
    static std::optional<BannerData> resolve(bool online, bool syncing, int pending);

    explicit ConnectivityBanner(QWidget* child = nullptr, QWidget* parent = nullptr);

    // The wrapped content (taken over; an empty box when none is given).
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    // The strip shown now (nullptr when none) and what it says.
    QWidget* strip() const { return m_strip; }
    std::optional<BannerData> current() const { return m_current; }

private:
    void refreshStrip();
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_strip;
    std::optional<BannerData> m_current;
};
