#pragma once
// The frame-loop baseline's objects: plain polymorphic objects with one counter each. They are
// made in their own translation unit, so the benchmark's loop sees only the interface and
// makes a real indirect call per object, as the engine's update list does.

#include <memory>

namespace BenchBare {

struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
    virtual long long Count() const = 0;
};

// A counter about the size of a component, so the memory walk is alike.
std::unique_ptr<Updatable> MakeCounter();

}  // namespace BenchBare
