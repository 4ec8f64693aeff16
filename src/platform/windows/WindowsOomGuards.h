#pragma once

#include "OomGuards.h"

namespace tavlin {

/// Windows has no program that ends others for memory: a commit beyond the commit limit
/// fails, and programs fail with it. The limit and what is left of it are the page file's
/// figures of MemoryStatus, so there is nothing more to read here.
class WindowsOomGuards final : public OomGuards {
public:
    OomGuardSet look() override {
        OomGuardSet guards;
        guards.commitLimit = true;
        return guards;
    }
};

} // namespace tavlin
