// SPDX-License-Identifier: Apache-2.0
// The platform's scalar types, shared by the kernel calls and the window system.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using UCHAR = std::uint8_t;
using CHAR = char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using PSZ = char*;
using PCSZ = const char*;
using PVOID = void*;
using SEL = USHORT;
using PSEL = SEL*;
using APIRET = USHORT;
using PID = USHORT;
using TID = USHORT;

// BOOL is a 32-bit integer, so any nonzero value counts as true in a condition, but only 1 equals
// TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

inline constexpr USHORT LOUSHORT(ULONG l) { return static_cast<USHORT>(l & 0xFFFF); }
inline constexpr USHORT HIUSHORT(ULONG l) { return static_cast<USHORT>(l >> 16); }
// The high half is widened before the shift, which keeps the arithmetic unsigned when its top bit
// is set. MAKEULONG(5, 2) gives 0x00020005.
inline constexpr ULONG MAKEULONG(USHORT lo, USHORT hi) {
    return static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16);
}
