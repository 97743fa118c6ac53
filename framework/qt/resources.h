// The module's compiled resources: the bytes the resource compiler wrote,
// looked up by type and number as Windows does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "framework/string_resource.h"
#include "framework/win_defs.h"

namespace fw {

struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Defined by the program's compiled resource script (generated source).
ResourceBytes ModuleResourceBytes();

inline constexpr WORD kResourceIcon = 3;
inline constexpr WORD kResourceDialog = 5;
inline constexpr WORD kResourceString = 6;
inline constexpr WORD kResourceGroupIcon = 14;
inline constexpr WORD kResourceVersion = 16;

// The data of resource `id` of `type`; empty when there is none.
std::span<const unsigned char> FindResourceData(WORD type, WORD id);

// The lowest number a resource of `type` has, or 0 when there is none.
// Windows shows the lowest-numbered icon as the program's own.
WORD LowestResourceId(WORD type);

}  // namespace fw
