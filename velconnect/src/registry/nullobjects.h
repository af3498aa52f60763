#pragma once
// The null objects the connection class registry falls back on, made without the test-mode check of the
// exported CreateNullProvider.

#include "velconnect/registry/provider.h"

#include <memory>

namespace Connect {
RefCntPtr<Provider> MakeNullProvider();
std::unique_ptr<IDataDrivenResolverRegistry> MakeNullDataDrivenResolverRegistry();
} // namespace Connect
