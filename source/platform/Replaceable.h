// The one way the game makes a process-wide object: T derives from Replaceable<T>, Get()
// answers the current instance, and the game or a test puts one in place for a scope with
// ScopedCurrent<T>. Tests may let Get() make a default instance on first use; the game makes
// every one itself (RequireInstances), so asking for one it never made is a clear error.
#pragma once

#include <utility>

namespace platform {

// From now on Get() of a type with no current instance stops the program with a message
// naming the type, instead of making a default one.
void RequireInstances();
bool InstancesRequired();
[[noreturn]] void MissingInstance(const char* what);

template <class T> class Replaceable {
  public:
    static T& Get() {
        if (!current) {
            if (InstancesRequired()) {
                MissingInstance(__PRETTY_FUNCTION__);
            }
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
    explicit ScopedCurrent(Args&&... args)
        : instance(std::forward<Args>(args)...), previous(Replaceable<T>::current) {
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
