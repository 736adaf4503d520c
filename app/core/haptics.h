#pragma once
// Haptic feedback: a short tap felt in the hand on devices that have an
// engine for it. This desktop has none, so the default does nothing; tests
// install a recording stand-in.

class Haptics {
public:
    enum class Feedback { LightImpact, SelectionClick };

    virtual ~Haptics() = default;
    virtual void perform(Feedback feedback) = 0;

    // The engine in use: the installed one, else one that does nothing.
    static Haptics& current();
    // Installs `haptics` (not owned); nullptr: none.
    static void setCurrent(Haptics* haptics);
};
