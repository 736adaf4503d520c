#include "base/brightness.h"

ValueNotifier<Brightness>& appBrightness() {
    // Outlives every service: views read it until the process ends.
    static auto* notifier = new ValueNotifier<Brightness>(Brightness::Light);
    return *notifier;
}
