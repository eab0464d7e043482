// Registering the faces a web build carries (its generated faces file calls this).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qj {

void addPrerenderedFaces(const std::uint8_t* data, std::size_t size);

}  // namespace qj
