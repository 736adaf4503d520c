#pragma once
// The signed-in student's round picture: the avatar cached in the local store,
// else the profile's picture address, else the initials on a violet disc. It
// can carry a camera badge and a remove badge, and a comet that circles it
// once every 2400 ms. Every avatar on screen redraws when the session or the
// cached picture changes.
//
// A picture address is used only as a data URL or a web address (http,
// https); the server's text is never read as a path on this computer.

#include <QAbstractButton>
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

namespace ui {
class AnimationController;
}

namespace account {

struct AvatarSource {
    enum class Kind { Image, Network, Initials };
    Kind kind = Kind::Initials;
    QByteArray imageBytes;     // Image: the decoded data URL
    QString url;               // Network: the web address
    QByteArray fallbackBytes;  // Network: the cached picture shown if loading fails (may be empty)
};

// The picture to show from the cached avatar (a data URL or none) and the
// profile's picture address.
AvatarSource chooseAvatarSource(const QString& cachedAvatar, const QString& avatarUrl);

// The bytes of a data URL (the text after its first comma, or all of it),
// nullopt when that is not valid Base64.
std::optional<QByteArray> decodeDataUrl(const QString& text);

}  // namespace account

class UserAvatarWidget : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        qreal size = 30;
        std::optional<qreal> fontSize;       // none: 0.4 x size
        std::function<void()> onTap;         // the disc (no badge shown) or the camera badge
        std::function<void()> onRemove;      // the remove badge
        bool showEditBadge = false;
        bool showRemoveBadge = false;        // shown only while there is a picture
        bool showCometRing = false;
    };

    explicit UserAvatarWidget(Options options, QWidget* parent = nullptr);
    ~UserAvatarWidget() override;

    // The caller rebuilt it with new fields: the comet starts or stops.
    void setOptions(Options options);
    const Options& options() const { return m_options; }

    // What is drawn now, the initials, and whether a web picture has arrived.
    account::AvatarSource::Kind sourceKind() const { return m_source.kind; }
    QString initials() const { return m_initials; }
    bool showsPicture() const { return !m_picture.isNull(); }
    ui::AnimationController* cometController() const { return m_comet; }
    QAbstractButton* editBadge() const { return m_editBadge; }
    QAbstractButton* removeBadge() const { return m_removeBadge; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The comet ring (tail and head) for a square of `side`, unrotated.
    static QImage cometImage(int side, qreal dpr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void refresh();
    void applyOptions();
    QRectF discRect() const;
    qreal initialsSize() const;

    Options m_options;
    account::AvatarSource m_source;
    QString m_initials = QStringLiteral("A");
    QImage m_picture;           // decoded picture (data URL, web or fallback)
    QPixmap m_scaled;           // the picture cropped to the disc at device size
    QImage m_cometImage;
    ui::AnimationController* m_comet = nullptr;
    QAbstractButton* m_editBadge = nullptr;
    QAbstractButton* m_removeBadge = nullptr;
};
