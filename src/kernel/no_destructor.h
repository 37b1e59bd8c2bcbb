// SPDX-License-Identifier: Apache-2.0
// Kernel state that lives until the process ends and is never destroyed:
// detached worker threads may still be inside the kernel while exit() runs
// the static destructors, so their state must outlive every thread.
#pragma once

#include <new>
#include <utility>

template <class T>
class NoDestructor {
public:
    template <class... Args>
    explicit NoDestructor(Args&&... args) {
        ::new (static_cast<void*>(&value_)) T(std::forward<Args>(args)...);
    }
    ~NoDestructor() {}
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T& get() { return value_; }

private:
    union {
        T value_;
    };
};
