// Length-prefixed fixed-size strings, the way the game's tools store text in records and files:
// one length byte followed by N characters of room. Trivially copyable so records stay plain data.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#pragma pack(push, 1)
template <std::size_t N> struct TShortString {
    static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");
    std::uint8_t Len;
    char Chars[N];

    // Longer text is cut to the capacity, as the run-time does on assignment.
    void Assign(std::string_view s) {
        std::size_t n = s.size() < N ? s.size() : N;
        Len = static_cast<std::uint8_t>(n);
        if (n) std::memcpy(Chars, s.data(), n);
    }
    std::string Str() const { return std::string(Chars, Len <= N ? Len : N); }
    std::string_view View() const { return std::string_view(Chars, Len <= N ? Len : N); }
    bool Empty() const { return Len == 0; }
    bool operator==(std::string_view s) const { return View() == s; }
};
#pragma pack(pop)
