/*
 * Hands out the installed picker, or a fallback that supports no source.
 */
#include "core/image_picker.h"

#include <stdexcept>

namespace {

ImagePicker* g_picker = nullptr;

class NoImagePicker final : public ImagePicker {
public:
    bool supports(ImageSource) const override { return false; }
    QCoro::Task<std::optional<PickedImage>> pickImage(const QObject*, ImageSource, int, int, int) override {
        throw std::runtime_error("no image picker is installed");
        // Never reached, but it makes the function a coroutine, so the exception surfaces when the
        // task is awaited.
        co_return std::nullopt;
    }
};

}  // namespace

ImagePicker& ImagePicker::current() {
    static NoImagePicker none;
    return g_picker ? *g_picker : none;
}

void ImagePicker::setCurrent(ImagePicker* picker) { g_picker = picker; }
