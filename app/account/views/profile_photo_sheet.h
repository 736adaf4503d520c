#pragma once
// The "Profile Photo" sheet of the profile: choose a photo from the gallery,
// take one with the camera (only where a camera exists), or remove the
// current one. It closes with the choice.

#include <QWidget>

class ProfilePhotoSheet : public QWidget {
    Q_OBJECT
public:
    enum Choice { Gallery = 1, Camera = 2, Remove = 3 };
    ProfilePhotoSheet(bool cameraAvailable, bool canRemove, QWidget* parent = nullptr);
};
