// The platform layer's state: the display backend, the message queue, the window table, focus,
// capture, cursor, menus, GDI objects, dialogs and the rest each subsystem keeps. It lives in one
// context object rather than in statics, so that it has one set-up, one shut-down and one reset.
//
// The layer's main() makes the context before WinMain and shuts it down after. Each subsystem
// keeps its state as a part of the current context, made when the subsystem first needs it and
// shut down in the reverse order. A process that made no context (a test suite, a tool) gets
// one when the layer is first used, which lasts until the process ends, as the layer's state
// always did. Parts of the current context are reached from any thread; a part guards its own
// contents where threads share them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace driftglow::layer {

class Context {
public:
    // Sets up: the new context becomes the current one until it is shut down.
    Context();
    // Shuts down: every part, the last made first; the context made before it (if any) is
    // current again.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The current context.
    static Context& Current();

    // The part of type Part, made (default-constructed) at first use. Every Win32 call reaches
    // its parts through here, so a part already made is one atomic load away, without a lock.
    template <class Part>
    Part& Get() {
        const std::size_t slot = SlotOf<Part>();
        if (void* part = slots_[slot].load(std::memory_order_acquire)) return *static_cast<Part*>(part);
        return *static_cast<Part*>(Make(slot, [] { return Holder(std::make_unique<Held<Part>>()); }));
    }

    // Shuts every part down but those that are the process's set-up (a Part with
    // `static constexpr bool kKeptByReset = true`): what tests start from.
    void Reset();

private:
    struct HeldBase {
        virtual ~HeldBase() = default;
        virtual void* Object() = 0;
        virtual bool KeptByReset() const = 0;
    };
    template <class Part>
    struct Held final : HeldBase {
        Part part;
        void* Object() override { return &part; }
        bool KeptByReset() const override {
            if constexpr (requires { Part::kKeptByReset; }) {
                return Part::kKeptByReset;
            } else {
                return false;
            }
        }
    };
    using Holder = std::unique_ptr<HeldBase>;
    using Maker = Holder (*)();

    // Room for every part type of the layer, with some to spare.
    static constexpr std::size_t kSlots = 64;
    // A number for a part type, the next free one, given once per type for the whole process.
    static std::size_t NewSlot();
    template <class Part>
    static std::size_t SlotOf() {
        static const std::size_t slot = NewSlot();
        return slot;
    }

    void* Make(std::size_t slot, Maker make);
    void ShutDown(bool keepSetUp);

    // Making a part and shutting one down take the lock (recursive: a part's making may make
    // others); finding one does not.
    std::recursive_mutex mutex_;
    // Each made part by its type's slot, and the parts in the order they were made.
    std::array<std::atomic<void*>, kSlots> slots_{};
    std::vector<std::pair<std::size_t, Holder>> parts_;
    Context* previous_ = nullptr;
};

}  // namespace driftglow::layer
