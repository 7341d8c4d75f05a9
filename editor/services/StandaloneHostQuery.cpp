#include "editor/services/StandaloneHostQuery.h"

#include <atomic>

namespace StandaloneHostQuery
{
namespace
{
std::atomic<Query> installed { nullptr };
}

void install (Query query)
{
    installed.store (query);
}

bool isStandaloneHost()
{
    const auto query = installed.load();
    return query != nullptr && query();
}
}
