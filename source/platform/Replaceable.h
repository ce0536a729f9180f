// The one way the game makes a process-wide object: T derives from Replaceable<T>, Get()
// answers the current instance (a default one made on first use), and a test puts an instance
// of its own in place for a scope with ScopedCurrent<T>.
#pragma once

#include <utility>

namespace platform {

template <class T> class Replaceable {
  public:
    static T& Get() {
        if (!current) {
            static T fallback;
            current = &fallback;
        }
        return *current;
    }
    // Null makes the next Get() return the default instance again.
    static void SetCurrent(T* instance) { current = instance; }

  private:
    static inline T* current = nullptr;
    template <class U> friend class ScopedCurrent;
};

// Owns an instance of T and makes it the current one until the scope ends; the one before
// comes back afterwards.
template <class T> class ScopedCurrent {
  public:
    template <class... Args>
    explicit ScopedCurrent(Args&&... args) : instance(std::forward<Args>(args)...), previous(T::current) {
        T::SetCurrent(&instance);
    }
    ~ScopedCurrent() { T::SetCurrent(previous); }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

    T& get() { return instance; }
    T* operator->() { return &instance; }

  private:
    T instance;
    T* previous;
};

} // namespace platform
