#include "app/holder/StandaloneHolder.h"

#include <atomic>

namespace
{
std::atomic<StandaloneHolder*> installedHolder { nullptr };
}

StandaloneHolder::~StandaloneHolder() = default;

StandaloneHolder* StandaloneHolder::get() noexcept
{
    return installedHolder.load();
}

void StandaloneHolder::install (StandaloneHolder* holder) noexcept
{
    installedHolder.store (holder);
}
