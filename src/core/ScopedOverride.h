#pragma once

// Replaces a process-wide value for the life of the object and puts the previous value
// back afterwards; tests shorten a feature's timings with it.
//   using ScopedFooTimings = ScopedOverride<FooTimings, fooTimings>;
template <typename T, T& (*Accessor)()>
class ScopedOverride {
public:
    explicit ScopedOverride(const T& value) : saved_(Accessor()) { Accessor() = value; }
    ~ScopedOverride() { Accessor() = saved_; }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T saved_;
};
