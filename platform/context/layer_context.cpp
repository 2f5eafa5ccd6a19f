// The current context, and parts made at first use and shut down last-made first.
#include "platform/context/layer_context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace driftglow::layer {
namespace {

// The one pointer the layer keeps outside a context: which context is current.
std::atomic<Context*> current{nullptr};

}  // namespace

Context::Context() : previous_(current.exchange(this)) {}

Context::~Context() {
    ShutDown(false);
    current.store(previous_);
}

Context& Context::Current() {
    if (Context* context = current.load()) return *context;
    // A process that set none up: one that lasts until the process ends, never shut down, as
    // the layer's state was before there was a context (EGL and the display close at exit).
    static Context* const made = new Context();
    return *made;
}

std::size_t Context::NewSlot() {
    static std::atomic<std::size_t> next{0};
    const std::size_t slot = next.fetch_add(1);
    if (slot >= kSlots) {
        std::fprintf(stderr, "driftglow: the layer has more kinds of state than its context has room for (%zu)\n",
                     kSlots);
        std::abort();
    }
    return slot;
}

void* Context::Make(std::size_t slot, Maker make) {
    const std::lock_guard lock(mutex_);
    // Another thread may have made it while this one waited for the lock.
    if (void* part = slots_[slot].load(std::memory_order_relaxed)) return part;
    // Made outside the list: a part's constructor may need parts of its own.
    Holder made = make();
    void* object = made->Object();
    parts_.emplace_back(slot, std::move(made));
    slots_[slot].store(object, std::memory_order_release);
    return object;
}

void Context::ShutDown(bool keepSetUp) {
    // The parts kept stay found while the others shut down.
    std::vector<std::pair<std::size_t, Holder>> kept;
    for (;;) {
        Holder last;
        {
            const std::lock_guard lock(mutex_);
            if (parts_.empty()) {
                parts_ = std::move(kept);
                return;
            }
            if (keepSetUp && parts_.back().second->KeptByReset()) {
                kept.insert(kept.begin(), std::move(parts_.back()));
                parts_.pop_back();
                continue;
            }
            slots_[parts_.back().first].store(nullptr, std::memory_order_release);
            last = std::move(parts_.back().second);
            parts_.pop_back();
        }
        // Shut down outside the lock: a part's shut-down may reach other parts (and may make
        // one again, which is then shut down in its turn).
        last.reset();
    }
}

void Context::Reset() { ShutDown(true); }

}  // namespace driftglow::layer
