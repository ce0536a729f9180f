// SHA-256 of a run of bytes: the digest a light file carries of the compiled level it was baked
// for, so that a level rebuilt since is noticed. Any tool can compute it (sha256sum).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace levelfile {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::span<const std::uint8_t> bytes);

// Lower-case hexadecimal, as sha256sum prints it.
std::string ToHex(const Digest& digest);

} // namespace levelfile
