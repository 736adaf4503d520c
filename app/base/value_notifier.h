#pragma once
// A change-notifying value: services hold their state in these and views
// listen to them.

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

class ValueNotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

template <typename T>
class ValueNotifier : public ValueNotifierBase {
public:
    // With `notifyAlways`, every set notifies even when the value compares
    // equal (for snapshots whose equality is identity).
    explicit ValueNotifier(T initial = T{}, bool notifyAlways = false, QObject* parent = nullptr)
        : ValueNotifierBase(parent), m_value(std::move(initial)), m_notifyAlways(notifyAlways) {}

    const T& value() const { return m_value; }
    operator const T&() const { return m_value; }

    void setValue(T next) {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (!m_notifyAlways && next == m_value) return;
        }
        m_value = std::move(next);
        Q_EMIT changed();
    }
    ValueNotifier& operator=(T next) {
        setValue(std::move(next));
        return *this;
    }

    // Runs `listener` with the new value on every change while `context` lives.
    template <typename F>
    QMetaObject::Connection listen(const QObject* context, F&& listener) {
        return QObject::connect(this, &ValueNotifierBase::changed, context,
                                [this, fn = std::forward<F>(listener)]() { fn(m_value); });
    }

private:
    T m_value;
    bool m_notifyAlways;
};
