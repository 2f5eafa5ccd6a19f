// The current context, and parts made at first use and shut down last-made first.
#include "platform/context/layer_context.h"

#include <atomic>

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

void* Context::Find(std::type_index type, Maker make) {
    const std::lock_guard lock(mutex_);
    for (auto& [held, part] : parts_) {
        if (held == type) return part->Object();
    }
    // Made outside the list: a part's constructor may need parts of its own.
    Holder made = make();
    void* object = made->Object();
    parts_.emplace_back(type, std::move(made));
    return object;
}

void Context::ShutDown(bool keepSetUp) {
    std::vector<std::pair<std::type_index, Holder>> kept;
    for (;;) {
        Holder last;
        {
            const std::lock_guard lock(mutex_);
            if (parts_.empty()) break;
            if (keepSetUp && parts_.back().second->KeptByReset()) {
                kept.insert(kept.begin(), std::move(parts_.back()));
                parts_.pop_back();
                continue;
            }
            last = std::move(parts_.back().second);
            parts_.pop_back();
        }
        // Shut down outside the lock: a part's shut-down may reach other parts (and may make
        // one again, which is then shut down in its turn).
        last.reset();
    }
    const std::lock_guard lock(mutex_);
    for (auto& part : kept) parts_.push_back(std::move(part));
}

void Context::Reset() { ShutDown(true); }

}  // namespace driftglow::layer
