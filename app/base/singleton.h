#pragma once
// Process-wide service instances, created on first use and kept until the
// process ends. Tests reset them between cases with Singletons::resetAll().

#include <functional>

namespace Singletons {
// Registers a reset function; called once per created instance.
void registerReset(std::function<void()> reset);
// Destroys every instance created so far, newest first (tests only).
void resetAll();
}  // namespace Singletons

template <typename T>
class Singleton {
public:
    static T& instance() {
        T*& p = slot();
        if (!p) {
            p = new T();
            Singletons::registerReset([] { resetInstance(); });
        }
        return *p;
    }
    static bool exists() { return slot() != nullptr; }
    static void resetInstance() {
        T*& p = slot();
        delete p;
        p = nullptr;
    }

protected:
    Singleton() = default;

private:
    static T*& slot() {
        static T* p = nullptr;
        return p;
    }
};
